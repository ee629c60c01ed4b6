/*
 * Carries each box or input request to the current backend and brings its answer back to the
 * caller. The public functions build the request and pass through sulThreadInterfaccia, which
 * picks the thread and the backend; the built-in backend serves until another is installed, and
 * whenever the calling thread is silenced.
 */
#include "platform/messaggi.h"

#include "platform/lavori_in_corso.h"

#include <QCoreApplication>
#include <QMetaObject>
#include <QTextStream>

namespace {

class BackendPredefinito final : public BackendMessaggi {
public:
    Risposta mostra(const Box &box) override
    {
        QTextStream err(stderr);
        err << box.titolo << ": " << box.testo << Qt::endl;
        // Nobody can answer here, so each set of buttons gets the reply that agrees to nothing:
        // SiNo gives No, SiNoAnnulla gives Annulla.
        switch (box.pulsanti) {
        case Pulsanti::OK: return Risposta::OK;
        case Pulsanti::SiNo: return Risposta::No;
        case Pulsanti::SiNoAnnulla:
        case Pulsanti::OKAnnulla: return Risposta::Annulla;
        }
        return Risposta::OK;
    }
    std::optional<QString> chiedi(const RichiestaInput &) override { return std::nullopt; }
};

BackendPredefinito predefinito;
BackendMessaggi *corrente = &predefinito;

std::function<bool()> &silenzio()
{
    // One per thread, so silencing a job leaves the boxes of other threads alone.
    thread_local std::function<bool()> taci;
    return taci;
}

// Boxes are the GUI thread's: a job on a thread of its own (a publication's build that refuses)
// waits there for the answer, while the GUI thread goes on with its events. A silenced thread's
// box goes to the default backend, on its own thread: nobody else is asked.
template <typename F>
auto sulThreadInterfaccia(F f) -> decltype(f(corrente))
{
    if (silenzio() && silenzio()()) return f(&predefinito);
    QCoreApplication *app = QCoreApplication::instance();
    // The GUI thread must call directly: a blocking queued call to itself would deadlock.
    if (!app || ThreadInterfaccia()) return f(corrente);
    decltype(f(corrente)) esito{};
    // Capturing f and esito by reference is sound because the caller stays blocked until the call
    // has run; the GUI thread must therefore be processing events.
    QMetaObject::invokeMethod(app, [&] { esito = f(corrente); }, Qt::BlockingQueuedConnection);
    return esito;
}

Risposta mostra(const Box &box)
{
    return sulThreadInterfaccia([&](BackendMessaggi *b) { return b->mostra(box); });
}

} // namespace

void ImpostaBackendMessaggi(BackendMessaggi *backend)
{
    corrente = backend ? backend : &predefinito;
}

BackendMessaggi *BackendMessaggiCorrente() { return corrente; }

void ImpostaSilenzioDelThread(std::function<bool()> taci) { silenzio() = std::move(taci); }

Risposta Messaggio(Icona icona, const QString &titolo, const QString &testo, Pulsanti pulsanti)
{
    return mostra(Box{icona, titolo, testo, pulsanti});
}

bool Domanda(const QString &titolo, const QString &testo, Icona icona)
{
    return Messaggio(icona, titolo, testo, Pulsanti::SiNo) == Risposta::Si;
}

bool DomandaNo(const QString &titolo, const QString &testo, Icona icona)
{
    // Unlike Domanda, the box names No as its default answer, which the backend can tie to Enter
    // and Esc.
    return mostra(Box{icona, titolo, testo, Pulsanti::SiNo, Risposta::No}) == Risposta::Si;
}

std::optional<QString> InputBox(const QString &prompt, const QString &titolo,
                                const QString &predefinito)
{
    return sulThreadInterfaccia([&](BackendMessaggi *b) { return b->chiedi(RichiestaInput{titolo, prompt, predefinito}); });
}

QString TestoErrore(int numero, const QString &descrizione)
{
    // The description goes in last, so a "%1" inside it stays as written: 7 and "disco %1" give
    // "Errore : 7 --> disco %1".
    return QStringLiteral("Errore : %1 --> %2").arg(numero).arg(descrizione);
}
