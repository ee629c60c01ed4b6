/*
 * Shows the program's version and purpose, and starts an external system-information tool on
 * request. StartSysInfo looks in the settings store for the tool's full path first, then for the
 * folder that holds it, and hands each candidate to avvia. The first one that starts ends the
 * search; a message appears only when neither does.
 */
#include "shell/frmInformazioni.h"

#include "platform/impostazioni.h"
#include "platform/messaggi.h"
#include "shell/aiuti.h"
#include "shell/immagini.h"
#include "shell/versione.h"

#include <QDir>
#include <QFileInfo>
#include <QHBoxLayout>
#include <QLabel>
#include <QProcess>
#include <QPushButton>
#include <QVBoxLayout>

namespace {

// Where the tool is found. There is no system registry here: the settings store holds the two
// entries under the same sections and names.
const QString chiaveProgramma = QStringLiteral("SOFTWARE\\Microsoft\\Shared Tools\\MSINFO");
const QString chiaveCartella = QStringLiteral("SOFTWARE\\Microsoft\\Shared Tools Location");

// True only when the path names an existing file and the process was launched. It says nothing of
// how the tool ends, since a detached process runs on by itself, even after this program has
// closed.
bool avvia(const QString &programma)
{
    // The file test comes first, so a folder or a stale path is turned down without trying to
    // launch it. The path is passed as the program with an empty argument list, so spaces in it do
    // not split it.
    return QFileInfo(programma).isFile() && QProcess::startDetached(programma, {});
}

} // namespace

frmInformazioni::frmInformazioni(QWidget *parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("frmInformazioni"));
    setWindowTitle(QStringLiteral("Informazioni su ") + QString::fromLatin1(NomeProdotto));

    auto *image1 = Stendardo(this, 28);
    image1->setMinimumHeight(90);

    auto *lblVersion = new QLabel(QStringLiteral("Versione ") + VersioneProgramma(), this);
    lblVersion->setObjectName(QStringLiteral("lblVersion"));
    auto *lblDescription = new QLabel(
        QString::fromUtf8("\nGestione di Manifestazioni di Auto d'Epoca con Prove di Abilità"), this);
    lblDescription->setObjectName(QStringLiteral("lblDescription"));
    lblDescription->setWordWrap(true);

    auto *cmdOK = new QPushButton(QStringLiteral("OK"), this);
    cmdOK->setObjectName(QStringLiteral("cmdOK"));
    cmdOK->setDefault(true);
    auto *cmdSysInfo = new QPushButton(QStringLiteral("&System Info..."), this);
    cmdSysInfo->setObjectName(QStringLiteral("cmdSysInfo"));
    connect(cmdOK, &QPushButton::clicked, this, &QDialog::accept);
    connect(cmdSysInfo, &QPushButton::clicked, this, &frmInformazioni::StartSysInfo);

    auto *pulsanti = new QVBoxLayout;
    pulsanti->addWidget(cmdOK);
    pulsanti->addWidget(cmdSysInfo);
    pulsanti->addStretch();
    auto *testi = new QVBoxLayout;
    testi->addWidget(lblVersion);
    testi->addWidget(lblDescription);
    testi->addStretch();
    auto *sotto = new QHBoxLayout;
    sotto->addLayout(testi, 1);
    sotto->addLayout(pulsanti);
    auto *l = new QVBoxLayout(this);
    l->addWidget(image1);
    l->addLayout(sotto);
    InstallaGuida(this);
}

void frmInformazioni::StartSysInfo()
{
    // This entry holds the whole path of the program, while the one read below holds only its
    // folder.
    const QString programma = LeggiImpostazione(chiaveProgramma, QStringLiteral("PATH"));
    if (!programma.isEmpty() && avvia(programma)) return;
    const QString cartella = LeggiImpostazione(chiaveCartella, QStringLiteral("MSINFO"));
    // filePath adds the separator: a folder "/opt/info" gives "/opt/info/MSINFO32.EXE".
    if (!cartella.isEmpty() && avvia(QDir(cartella).filePath(QStringLiteral("MSINFO32.EXE"))))
        return;
    Messaggio(Icona::Nessuna, QStringLiteral("Tarvo"),
              QStringLiteral("Le informazioni sul sistema non sono attualmente disponibili."));
}
