#pragma once
// The run of the program, from the start window to the end of the main window.

#include <QApplication>
#include <exception>

// The program's application object, the one error boundary of the run: an exception that reaches
// the event loop from any handler (a command of the menu, a refresh of the main window, a
// window's button or timer) is told in a message and the run goes on, where it would otherwise
// end the program on the spot (std::terminate) and leave the database's journal hot.
// The failures of the works on threads of their own (LavoriDopo) reach it too, on the main thread.
// It carries the wheel rule of every list and spin box (InstallaRegolaRotella) and the paste rule
// of every one-line box (InstallaRegolaIncolla).
class ApplicazioneTarvo : public QApplication {
public:
    ApplicazioneTarvo(int &argc, char **argv);
    ~ApplicazioneTarvo() override;
    bool notify(QObject *destinatario, QEvent *evento) override;
};

// Tells the user a failure that nothing on its way handled: a database failure as every command
// tells it, any other exception in the program's words for it (DescrizioneEccezione).
void MostraErrore(std::exception_ptr errore);

// Application name, Italian number format, message boxes. Call right after QApplication.
void PreparaApplicazione();
// Refuses a second running copy, shows the start window, then the main window until it closes.
// Returns the program's exit code.
int AvviaTarvo();
