#pragma once
// The main menu's commands of the export and the imports ("Esportazione Dati", "Importazione
// Dati", "Importazione Prove") and of the archive reorganisation.

class QWidget;

void EsportaDati(QWidget *genitore);
void ImportaDati(QWidget *genitore);
void ImportaProveDati(QWidget *genitore);
void ConfermaRiorganizzazioneArchivi(QWidget *genitore);
