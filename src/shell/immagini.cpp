/*
 * Makes both pictures at run time from text and fixed colours: the banner is a styled label, the
 * mark a pixmap painted anew at each call.
 */
#include "shell/immagini.h"

#include "shell/versione.h"

#include <QLabel>
#include <QPainter>

QLabel *Stendardo(QWidget *genitore, int puntiCarattere)
{
    auto *l = new QLabel(QString::fromLatin1(NomeProdotto), genitore);
    l->setObjectName(QStringLiteral("Image1"));
    l->setAlignment(Qt::AlignCenter);
    QFont f = l->font();
    f.setPointSize(puntiCarattere);
    f.setBold(true);
    f.setItalic(true);
    l->setFont(f);
    l->setStyleSheet(QStringLiteral("color: rgb(192, 192, 255); background-color: rgb(0, 0, 128);"));
    return l;
}

QPixmap ImmagineASI()
{
    QPixmap p(120, 48);
    // A new pixmap's pixels are undefined; this keeps the corners outside the rounded rectangle
    // see-through.
    p.fill(Qt::transparent);
    QPainter g(&p);
    g.setRenderHint(QPainter::Antialiasing);
    g.setBrush(QColor(0, 0, 128));
    g.setPen(Qt::NoPen);
    g.drawRoundedRect(p.rect(), 8, 8);
    QFont f = g.font();
    f.setPointSize(20);
    f.setBold(true);
    g.setFont(f);
    // Text is drawn with the pen, which was off so that the rectangle got no outline.
    g.setPen(Qt::white);
    g.drawText(p.rect(), Qt::AlignCenter, QStringLiteral("ASI"));
    return p;
}
