#include "platform/messaggi.h"

#include <QTextStream>

namespace {

class BackendPredefinito final : public BackendMessaggi {
public:
    Risposta mostra(const Box &box) override
    {
        QTextStream err(stderr);
        err << box.titolo << ": " << box.testo << Qt::endl;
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

} // namespace

void ImpostaBackendMessaggi(BackendMessaggi *backend)
{
    corrente = backend ? backend : &predefinito;
}

BackendMessaggi *BackendMessaggiCorrente() { return corrente; }

Risposta Messaggio(Icona icona, const QString &titolo, const QString &testo, Pulsanti pulsanti)
{
    return corrente->mostra(Box{icona, titolo, testo, pulsanti});
}

bool Domanda(const QString &titolo, const QString &testo, Icona icona)
{
    return Messaggio(icona, titolo, testo, Pulsanti::SiNo) == Risposta::Si;
}

bool DomandaNo(const QString &titolo, const QString &testo, Icona icona)
{
    return corrente->mostra(Box{icona, titolo, testo, Pulsanti::SiNo, Risposta::No}) == Risposta::Si;
}

std::optional<QString> InputBox(const QString &prompt, const QString &titolo,
                                const QString &predefinito)
{
    return corrente->chiedi(RichiestaInput{titolo, prompt, predefinito});
}

QString TestoErrore(int numero, const QString &descrizione)
{
    return QStringLiteral("Errore : %1 --> %2").arg(numero).arg(descrizione);
}
