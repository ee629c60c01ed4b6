#include "shell/etichetta_nome.h"

EtichettaNome::EtichettaNome(QWidget *genitore) : QLabel(genitore) {}

void EtichettaNome::impostaNome(const QString &nome)
{
    nome_ = nome;
    setToolTip(nome);
    elidi();
    updateGeometry();
}

QSize EtichettaNome::minimumSizeHint() const
{
    return {0, QLabel::minimumSizeHint().height()};
}

QSize EtichettaNome::sizeHint() const
{
    const QMargins m = contentsMargins();
    return {fontMetrics().horizontalAdvance(nome_) + m.left() + m.right() + 2 * margin(),
            QLabel::sizeHint().height()};
}

void EtichettaNome::resizeEvent(QResizeEvent *evento)
{
    QLabel::resizeEvent(evento);
    elidi();
}

void EtichettaNome::elidi()
{
    // Before the window is laid out the label has no width of its own yet: the name stays whole.
    const int spazio = contentsRect().width() - 2 * margin();
    setText(testAttribute(Qt::WA_Resized) ? fontMetrics().elidedText(nome_, Qt::ElideRight, spazio) : nome_);
}
