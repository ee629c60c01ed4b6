#pragma once
// The updater's run, as a state machine the window only shows: wait, fetch the version file and
// the archive's digest when the server publishes one, download the archive, verify it against
// that digest, install it; then, on every way it ends (success, failure, cancel, a close of the
// window while that is still allowed), start the main program again exactly once and report
// that the run is over.

#include "platform/messaggi.h"
#include "shell/aggiornamento.h"
#include "updater/scaricatore.h"

#include <QObject>
#include <QTimer>
#include <optional>

class EsecuzioneAggiornamento : public QObject {
    Q_OBJECT
public:
    enum class Fase { Pronta, Attesa, Versione, Scaricamento, Installazione, Conclusa };
    Q_ENUM(Fase)

    // cartella is the program folder (the updater's own); attesaMs the pause that lets the main
    // program end before any file is touched.
    explicit EsecuzioneAggiornamento(const QString &cartella, int attesaMs = 5000,
                                     QObject *genitore = nullptr);

    void avvia();
    // The cancel button: stops the archive download and ends the run.
    void annulla();
    // A close of the window: true when it may close. Until the download starts that ends the run
    // (the main program is started); while files are fetched or replaced it is refused.
    bool richiestaChiusura();

    // How long the archive's server may send nothing before the download fails.
    void impostaLimiteSilenzio(int ms) { scaricatore_.impostaLimiteSilenzio(ms); }

    Fase fase() const { return fase_; }
    VersioneSoftware versioneServer() const { return versione_; }

signals:
    void faseCambiata(EsecuzioneAggiornamento::Fase fase);
    // The current operation (lblInfo) and the connection's step (lblStato).
    void informazione(const QString &testo);
    void statoConnessione(const QString &testo);
    // totale is -1 when unknown.
    void progresso(qint64 ricevuti, qint64 totale, int percentuale);
    void annullabile(bool si);
    // The main program has been started; the updater ends.
    void terminata();

private:
    void leggiVersione();
    // Fetches the published digest; false when the run has ended (shown).
    bool leggiImpronta();
    void scaricaArchivio();
    void archivioScaricato(bool riuscito);
    void installa();
    std::optional<QString> verificaArchivio();
    void cambiaFase(Fase fase);
    // Ends the run: the box (when given) is shown, then the main program is started.
    void concludi(Icona icona = Icona::Nessuna, const QString &titolo = {},
                  const QString &testo = {});
    QString file(const char *nome) const;

    QString cartella_;
    int attesaMs_;
    Fase fase_ = Fase::Pronta;
    QTimer attesa_;
    Scaricatore scaricatore_;
    VersioneSoftware versione_;
    std::optional<QByteArray> impronta_; // none published
    qint64 ricevuti_ = 0;
    qint64 totale_ = -1;
};
