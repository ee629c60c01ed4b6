#pragma once
// The one leave step of a form that shows one record at a time and writes it back whenever it is
// left: by its exit button, its close box or Alt+F4, a move to another record (a click in its
// list, its navigation buttons and keys, a new record). Each checked box brings its own check,
// which tells the user why it refuses and may set what follows from the box (a group from a
// vehicle year).
//
// Every way out calls lascia() before it writes anything: it runs the check of every box the user
// changed, and a refusal keeps the window and the record, the focus back in the box refused. A box
// the user did not change is not checked: its stored value stays as it is, whatever it holds.
//
// Leaving a box runs its check too. By Tab, Enter or a shortcut it runs at once. By a click it
// runs once the click is over: a click on a way out (the list, a button) has run the leave step
// meanwhile, which checked and told, and the box's check then says nothing twice.

#include <QObject>
#include <QPointer>
#include <functional>
#include <vector>

class QLineEdit;
class QWidget;

class LasciaRecord : public QObject {
public:
    explicit LasciaRecord(QWidget *modulo);

    // verifica: true when the box's value may be stored; on false it has told the user why.
    void controlla(QLineEdit *casella, std::function<bool()> verifica);

    // The leave step: true when every box the user changed passes its check.
    bool lascia();

protected:
    bool eventFilter(QObject *o, QEvent *e) override;

private:
    struct Controllo {
        QPointer<QLineEdit> casella;
        std::function<bool()> verifica;
    };
    const Controllo *controlloDi(const QObject *casella) const;
    void lasciataConClic(const Controllo &c);

    QWidget *modulo_;
    std::vector<Controllo> controlli_;
    // Counts the leave steps run, so that a check put off to the end of a click knows whether one
    // ran in between.
    unsigned passi_ = 0;
};
