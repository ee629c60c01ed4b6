/*
 * Builds a fixed-size message window without a frame, placed by CentraForm, and starts its closing
 * timer in the constructor. The time therefore runs from construction, not from when the window is
 * shown.
 */
#include "shell/frmMSG.h"

#include "shell/aiuti.h"

#include <QApplication>
#include <QLabel>
#include <QStyle>
#include <QTimer>

namespace {
// Sizes are given in twips; 15 twips are one pixel at 96 dots per inch.
constexpr int px(int twips) { return twips / 15; }
} // namespace

frmMSG::frmMSG(const QString &testo, int millisecondi, QWidget *parent)
    : QDialog(parent, Qt::FramelessWindowHint | Qt::Dialog)
{
    setObjectName(QStringLiteral("frmMSG"));
    // 7005 / 15 = 467 and 900 / 15 = 60, so the window is 467 by 60 pixels.
    setFixedSize(px(7005), px(900));
    setStyleSheet(QStringLiteral("frmMSG { background-color: rgb(0, 0, 255); "
                                 "border: 1px solid black; }"));
    setAttribute(Qt::WA_StyledBackground);

    auto *picture1 = new QLabel(this);
    picture1->setObjectName(QStringLiteral("Picture1"));
    picture1->setGeometry(px(240), px(240), px(435), px(495));
    picture1->setPixmap(style()->standardIcon(QStyle::SP_MessageBoxInformation).pixmap(32, 32));

    lblMsg = new QLabel(testo, this);
    lblMsg->setObjectName(QStringLiteral("lblMsg"));
    lblMsg->setGeometry(px(720), px(240), px(6135), px(495));
    lblMsg->setAlignment(Qt::AlignCenter);
    QFont f(QStringLiteral("Liberation Sans"));
    f.setPointSizeF(20.25);
    f.setBold(true);
    f.setItalic(true);
    lblMsg->setFont(f);
    lblMsg->setStyleSheet(QStringLiteral("color: rgb(192, 192, 255);"));

    CentraForm(this);
    // With this window as the timer's context, destroying it early cancels the call, and accept()
    // never reaches a dead object.
    QTimer::singleShot(millisecondi, this, &QDialog::accept);
}

QString frmMSG::testo() const { return lblMsg->text(); }
