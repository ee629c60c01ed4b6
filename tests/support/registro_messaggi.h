#pragma once
#include "platform/messaggi.h"

#include <QList>
#include <deque>

// Records every message box and input box, and answers them from a script. An unscripted
// question is answered No (an unscripted input box is cancelled), so a forgotten answer never
// confirms anything.
class RegistroMessaggi final : public BackendMessaggi {
public:
    QList<Box> boxes;
    QList<RichiestaInput> richieste;

    void rispondi(Risposta r) { risposte_.push_back(r); }
    void digita(const QString &testo) { input_.push_back(testo); }
    void annullaInput() { input_.push_back(std::nullopt); }
    const Box &ultimo() const { return boxes.constLast(); }
    void svuota();

    Risposta mostra(const Box &box) override;
    std::optional<QString> chiedi(const RichiestaInput &richiesta) override;

private:
    std::deque<Risposta> risposte_;
    std::deque<std::optional<QString>> input_;
};
