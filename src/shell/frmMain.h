#pragma once
#include "shell/avvio.h"

#include <QMainWindow>

class QAction;
class QGroupBox;
class QLabel;
class QTimer;
struct VoceMenu;

// The main window: the command menu, the panel of the current event and the status bar. Loading
// it prepares the run (database, upgrade, current event); closing it ends the program after the
// daily backup and the updater hand-over.
class frmMain : public QMainWindow {
    Q_OBJECT
public:
    explicit frmMain(QWidget *parent = nullptr);
    ~frmMain() override;

    // What the status bar says while a read waits for a write of ours in another thread, or a
    // refresh is put off until that write ends.
    static inline const QString AttesaScrittura = QStringLiteral("Attendere: Scrittura dell'Archivio in Corso...");
    // How the status bar begins while the last refresh could not read the database.
    static inline const QString LetturaFallita = QLatin1String(ArchivioNonLetto) + QStringLiteral(": ");

    // The load steps; false (after telling the user) when the database cannot be opened or
    // brought up to date, and the program should end. fineIrregolare: the last run did not end
    // normally.
    bool carica(bool fineIrregolare = false);
    // Refills the panel from the current event; runs whenever the window becomes active again
    // and after every command. It never waits for a write of ours in another thread: it is put
    // off until that write ends. A failure to read is shown in the status bar, not in a box: a
    // box's closing activates this window, and the refresh would open it again.
    void aggiornaPannello();
    // Enables the menu entries whose window or command is registered.
    void aggiornaMenu();
    // Runs the menu entry with that objectName, as its click would.
    void eseguiVoce(const QString &nome);

signals:
    // The exit work is done and the window has closed: the run is over.
    void chiusa();

protected:
    void changeEvent(QEvent *e) override;
    void closeEvent(QCloseEvent *e) override;

private:
    void esegui(const VoceMenu &voce);
    void eseguiInterna(const QString &nome);
    void aggiornaOrologio();
    void leggiPannello();
    void rinviaAggiornamento();

    QList<QAction *> comandi;
    QLabel *lblMani;
    QGroupBox *frmInfo;
    QLabel *lblNom, *lblLoc, *lblDat, *lblEquipaggi;
    QLabel *stOra, *stData;
    // The failure of the last refresh, empty when it read the database.
    QLabel *stArchivio;
    // Runs while a refresh is put off, until the write of ours it waits for ends.
    QTimer *aggiornamentoRinviato;
    bool uscitaFatta = false;
    // What the start learned about the file, for the exit's copy.
    SessioneArchivio sessione;
};
