#pragma once
#include "platform/messaggi.h"

// The backend of the running program: modal QMessageBox and QInputDialog with Italian buttons.
class BackendMessaggiWidgets final : public BackendMessaggi {
public:
    Risposta mostra(const Box &box) override;
    std::optional<QString> chiedi(const RichiestaInput &richiesta) override;
};
