#pragma once
// A label for a name of any length, as a club's list gives it (a crew with its vehicle): it asks
// its window for the whole name's width but makes do with less, eliding the end, so a long name
// never pushes the window off the screen; the whole name shows on pointing.

#include <QLabel>

class EtichettaNome : public QLabel {
public:
    explicit EtichettaNome(QWidget *genitore = nullptr);
    void impostaNome(const QString &nome);
    QSize minimumSizeHint() const override;
    QSize sizeHint() const override;

protected:
    void resizeEvent(QResizeEvent *evento) override;

private:
    void elidi();
    QString nome_;
};
