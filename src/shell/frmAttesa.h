#pragma once
#include "shell/verifica_archivio.h"

#include <QDialog>

class QLabel;
class QProgressBar;

// The window of a long job on the database file: what is being done and how far it has
// got. The user cannot close it; it goes when the work ends.
class frmAttesa : public QDialog {
    Q_OBJECT
public:
    explicit frmAttesa(const QString &testo, QWidget *parent = nullptr);
    // Thousandths of the work done; a negative number while nothing can be counted: the bar
    // then runs to and fro, which is how it starts.
    void imposta(int millesimi);
    void impostaTesto(const QString &testo);
    void termina();

protected:
    void closeEvent(QCloseEvent *e) override;
    void reject() override;

private:
    QLabel *lblTesto;
    QProgressBar *barra;
    bool terminata = false;
};

// Runs lavoro on a thread of its own. Meanwhile the GUI thread goes on handling its events (the
// windows repaint, the desktop sees the program alive; the user's input waits) and, from a
// twentieth of a second on, frmAttesa says testo and follows the work (a bar that runs to and fro
// until the work tells how far it has got; a negative fraction sets it so again). An exception of
// the work is thrown here.
void EseguiInAttesa(const QString &testo, const LavoroLungo &lavoro);

// EseguiInAttesa for a job on the event's file: lavoro runs with a connection of its own (Conn()
// and ConnShape() are it there), and a ScritturaAParte saying testo is held from before it starts to
// after it ends, so that a statement of the GUI thread meanwhile (a refresh on a timer) waits for
// it with the windows painting, never inside SQLite. Its boxes are shown as it asks for them; what
// it leaves for after it (DopoIlLavoro: the pages to preview, the workbook to open) is done on this
// thread once it is over and the hourglass gone, unless it threw. segui, when given, is the
// caller's own window following the work, called at each step on this thread; frmAttesa is then not
// shown.
void EseguiSullArchivio(const QString &testo, const LavoroLungo &lavoro, const std::function<void()> &segui = {});

// The GUI thread's wait for the writes of ours in other threads (ImpostaAttesaScrittureAParte):
// the same window, which says what is written and counts its rows, until none is held.
void AttendiScrittureInFinestra();
