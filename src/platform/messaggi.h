#pragma once
// Every message box, Yes/No question and input box of the program goes through here. Logic code
// may call it without linking any widget: the program installs a widget backend at start, tests
// install a recorder that keeps every box and answers from a script.

#include <QString>
#include <QStringList>
#include <functional>
#include <optional>

enum class Icona { Nessuna, Informazione, Esclamazione, Critico, Domanda };

enum class Pulsanti { OK, SiNo, SiNoAnnulla, OKAnnulla };

enum class Risposta { OK, Si, No, Annulla };

struct Box {
    Icona icona = Icona::Nessuna;
    QString titolo;
    QString testo;
    Pulsanti pulsanti = Pulsanti::OK;
    // The answer Enter and Esc give; unset: the window's own choice.
    std::optional<Risposta> predefinita = std::nullopt;
};

struct RichiestaInput {
    QString titolo;
    QString prompt;
    QString predefinito;
};

class BackendMessaggi {
public:
    virtual ~BackendMessaggi() = default;
    virtual Risposta mostra(const Box &box) = 0;
    // nullopt when the user cancels.
    virtual std::optional<QString> chiedi(const RichiestaInput &richiesta) = 0;
};

// The backend is not owned; nullptr restores the default one, which writes to standard error and
// answers every question with its safe choice (No, Annulla, nothing typed).
void ImpostaBackendMessaggi(BackendMessaggi *backend);
BackendMessaggi *BackendMessaggiCorrente();

// On a job's thread: while taci() says so, this thread's boxes are not shown, each answered with
// its safe choice as the default backend answers it: a job the user has stopped goes on alone to
// its end, and nobody reads its boxes any more (the program's end may be waiting for that
// thread). Empty: every box is shown.
void ImpostaSilenzioDelThread(std::function<bool()> taci);

Risposta Messaggio(Icona icona, const QString &titolo, const QString &testo,
                   Pulsanti pulsanti = Pulsanti::OK);
// A Yes/No question: true for Yes. Only where Yes loses nothing (Enter and Space answer Yes).
bool Domanda(const QString &titolo, const QString &testo, Icona icona = Icona::Domanda);
// Every question whose Yes deletes, replaces or throws away data, or where going on is the risky
// choice: Enter, Space and Esc answer No, so a key pressed on the way never destroys anything.
bool DomandaNo(const QString &titolo, const QString &testo, Icona icona = Icona::Esclamazione);
std::optional<QString> InputBox(const QString &prompt, const QString &titolo,
                                const QString &predefinito = QString());

// "Errore : " n " --> " description: the text that most windows show for an untrapped failure.
QString TestoErrore(int numero, const QString &descrizione);
