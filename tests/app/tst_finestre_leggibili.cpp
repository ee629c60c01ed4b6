#include "app/sottosistemi.h"
#include "event_setup/DialogoNuovaManifestazione.h"
#include "event_setup/frmModificaGruppo.h"
#include "event_setup/frmModificaManifestazione.h"
#include "event_setup/frmModificaProva.h"
#include "event_setup/frmModificaSquadra.h"
#include "event_setup/frmNuovaManifestazione.h"
#include "event_setup/frmNuovaManifestazione2.h"
#include "event_setup/frmNuovaManifestazione2Bis.h"
#include "event_setup/frmNuovaManifestazione3.h"
#include "event_setup/frmNuovaManifestazione4.h"
#include "event_setup/frmUtilityPMI.h"
#include "exchange/frmRiorganizzazioneArchivi.h"
#include "../exchange/archivi_prova.h"
#include "offline/frmCorrezioneOffLine.h"
#include "offline/frmErroriTempiOffLine.h"
#include "offline/frmRicezioneOFFLINE.h"
#include "offline/frmRicezioneProvediMedia.h"
#include "platform/messaggi_widgets.h"
#include "platform/orologio.h"
#include "registration/frmImportazioneIscrizioniExcel.h"
#include "shell/colonne_elenchi.h"
#include "shell/db.h"
#include "shell/finestre.h"
#include "shell/frmCambiaManifestazione.h"
#include "shell/frmInformazioni.h"
#include "shell/frmMain.h"
#include "shell/ingrandita.h"
#include "shell/manifestazione.h"
#include "shell/maschere.h"
#include "support/ambiente.h"
#include "support/costruttore.h"
#include "timing/catena_online.h"
#include "timing/frmClassificaDiProvaInTempoReale.h"
#include "timing/frmRicezioneONLINE.h"

#include <functional>
#include <QAbstractButton>
#include <QCheckBox>
#include <QClipboard>
#include <QDir>
#include <QComboBox>
#include <QDialog>
#include <QFile>
#include <QHeaderView>
#include <QLabel>
#include <QLayout>
#include <QLineEdit>
#include <QMenuBar>
#include <QMessageBox>
#include <QTextLayout>
#include <QPushButton>
#include <QRadioButton>
#include <QScreen>
#include <QScrollArea>
#include <QStyleOption>
#include <QTableView>
#include <QTreeView>
#include <QTimer>
#include <QToolTip>
#include <QTreeWidget>

namespace {

QString senzaMnemonico(QString testo)
{
    testo.replace(QLatin1String("&&"), QLatin1String("\x01"));
    testo.remove(QLatin1Char('&'));
    testo.replace(QLatin1Char('\x01'), QLatin1Char('&'));
    return testo;
}

// The size a text needs, line by line as it stands (a label that does not wrap shows each line
// whole or not at all).
QSize ingombro(const QFontMetrics &fm, const QString &testo)
{
    return fm.size(Qt::TextShowMnemonic, testo);
}

QString nomeDi(const QWidget *w)
{
    return w->objectName().isEmpty() ? QString::fromLatin1(w->metaObject()->className())
                                     : w->objectName();
}

// A widget shows its text only where it lies inside every parent up to the window: what a
// parent clips away, or what lies beyond the window's edge, is not seen.
QRect parteVisibile(const QWidget *w, const QWidget *finestra)
{
    QRect visibile(w->mapTo(finestra, QPoint(0, 0)), w->size());
    for (const QWidget *p = w->parentWidget(); p; p = p->parentWidget()) {
        // What a scrolling area holds beyond its edge is reached by scrolling it.
        if (auto *area = qobject_cast<const QScrollArea *>(p->parentWidget()); area && area->viewport() == p)
            break;
        visibile &= QRect(p->mapTo(finestra, QPoint(0, 0)), p->size());
        if (p == finestra) break;
    }
    return visibile;
}

// What a list may take of the screen's width, its window's other controls beside it.
int larghezzaPossibile() { return QGuiApplication::primaryScreen()->availableGeometry().width() * 2 / 3; }

// A time with its hundredths, a number or an amount: cut, it reads as another value.
bool valore(const QString &testo)
{
    static const QRegularExpression cifre(QStringLiteral("^[-+]?[0-9][0-9:.,' ]*$"));
    return cifre.match(testo.trimmed()).hasMatch();
}

struct Verifica {
    const QWidget *finestra;
    QStringList tagli;

    void taglio(const QWidget *w, const QString &testo, const QString &come)
    {
        tagli << QStringLiteral("%1/%2 \"%3\": %4").arg(nomeDi(finestra), nomeDi(w), testo, come);
    }

    // The text must fit the rectangle the widget gives it, and the widget must be seen whole.
    void misura(const QWidget *w, const QString &testo, const QRect &spazio, const QSize &serve)
    {
        if (testo.trimmed().isEmpty()) return;
        if (serve.width() > spazio.width())
            taglio(w, testo, QStringLiteral("larga %1, spazio %2").arg(serve.width()).arg(spazio.width()));
        else if (serve.height() > spazio.height())
            taglio(w, testo, QStringLiteral("alta %1, spazio %2").arg(serve.height()).arg(spazio.height()));
        else if (parteVisibile(w, finestra).size() != w->size())
            taglio(w, testo, QStringLiteral("fuori dalla finestra"));
    }

    void etichetta(const QLabel *l)
    {
        if (l->text().isEmpty() || l->textFormat() == Qt::RichText) return;
        const QString testo = l->buddy() ? senzaMnemonico(l->text()) : l->text();
        const QRect spazio = l->contentsRect().adjusted(l->margin(), l->margin(), -l->margin(),
                                                        -l->margin());
        const QFontMetrics fm = l->fontMetrics();
        const QSize serve = l->wordWrap()
                                ? fm.boundingRect(QRect(0, 0, spazio.width(), 100000),
                                                  Qt::TextWordWrap | int(l->alignment()), testo)
                                      .size()
                                : ingombro(fm, testo);
        // A word longer than the line still overflows a wrapping label.
        QSize conParole = serve;
        if (l->wordWrap())
            for (const QString &parola : testo.split(QRegularExpression(QStringLiteral("\\s+")),
                                                     Qt::SkipEmptyParts))
                conParole.setWidth(qMax(conParole.width(), fm.horizontalAdvance(parola)));
        misura(l, testo, spazio, conParole);
    }

    void pulsante(const QAbstractButton *b)
    {
        if (b->text().isEmpty()) return;
        const QString testo = senzaMnemonico(b->text());
        QSize serve = ingombro(b->fontMetrics(), testo);
        QRect spazio;
        if (auto *c = qobject_cast<const QCheckBox *>(b)) {
            QStyleOptionButton o;
            o.initFrom(c);
            o.text = c->text();
            spazio = c->style()->subElementRect(QStyle::SE_CheckBoxContents, &o, c);
        } else if (auto *r = qobject_cast<const QRadioButton *>(b)) {
            QStyleOptionButton o;
            o.initFrom(r);
            o.text = r->text();
            spazio = r->style()->subElementRect(QStyle::SE_RadioButtonContents, &o, r);
        } else if (auto *p = qobject_cast<const QPushButton *>(b)) {
            QStyleOptionButton o;
            o.initFrom(p);
            o.text = p->text();
            if (p->autoDefault() || p->isDefault()) o.features |= QStyleOptionButton::AutoDefaultButton;
            spazio = p->style()->subElementRect(QStyle::SE_PushButtonContents, &o, p);
            if (!p->icon().isNull()) serve.rwidth() += p->iconSize().width() + 4;
        } else {
            spazio = b->contentsRect();
        }
        misura(b, testo, spazio, serve);
    }

    void casella(const QLineEdit *e)
    {
        // A cell's editor shows what is typed: it too must show it whole.
        const bool editore = e->parentWidget() && qobject_cast<const QAbstractItemView *>(e->parentWidget()->parentWidget());
        if ((!e->isReadOnly() && !editore) || e->echoMode() != QLineEdit::Normal) return;
        QStyleOptionFrame o;
        o.initFrom(e);
        o.lineWidth = e->hasFrame() ? e->style()->pixelMetric(QStyle::PM_DefaultFrameWidth, &o, e) : 0;
        const QMargins m = e->textMargins();
        // QLineEdit keeps 2 pixels free on either side of its text.
        const QRect spazio = e->style()->subElementRect(QStyle::SE_LineEditContents, &o, e)
                                 .marginsRemoved(m)
                                 .adjusted(2, 0, -2, 0);
        misura(e, e->text(), spazio, QSize(e->fontMetrics().horizontalAdvance(e->text()),
                                           e->fontMetrics().height()));
    }

    // Every shown column heading fits its section; and when all the columns together, with
    // their headings and texts, would fit two thirds of the screen, no column lies beyond the
    // list's edge (the user would have to scroll sideways to find
    // what the window could have shown).
    void intestazione(const QHeaderView *h)
    {
        if (h->orientation() != Qt::Horizontal || !h->model()) return;
        int totale = 0;
        int servono = 0;
        QStringList oltre;
        for (int s = 0; s < h->count(); ++s) {
            if (h->isSectionHidden(s) || h->sectionSize(s) == 0) continue;
            const QString testo = h->model()->headerData(s, Qt::Horizontal).toString();
            QStyleOptionHeader o;
            o.initFrom(h);
            o.text = testo;
            o.section = s;
            const QVariant font = h->model()->headerData(s, Qt::Horizontal, Qt::FontRole);
            if (font.isValid()) o.fontMetrics = QFontMetrics(font.value<QFont>());
            const int serve = testo.isEmpty() ? 0 : h->style()->sizeFromContents(QStyle::CT_HeaderSection, &o, QSize(), h).width();
            // The column needs its heading and its texts in sight.
            const auto *vista = qobject_cast<const QAbstractItemView *>(h->parentWidget());
            servono += qMax(serve, vista ? vista->sizeHintForColumn(s) : 0);
            totale += h->sectionSize(s);
            if (!testo.isEmpty() && serve > h->sectionSize(s))
                taglio(h, testo, QStringLiteral("colonna %1 larga %2, serve %3").arg(s).arg(h->sectionSize(s)).arg(serve));
            if (!testo.isEmpty() && h->sectionViewportPosition(s) + h->sectionSize(s) > h->viewport()->width())
                oltre << QStringLiteral("%1@%2+%3").arg(testo).arg(h->sectionViewportPosition(s)).arg(h->sectionSize(s));
        }
        if (!oltre.isEmpty() && servono <= larghezzaPossibile())
            taglio(h, oltre.join(','), QStringLiteral("colonne oltre il bordo (%1 su %2, da %3)").arg(totale).arg(h->viewport()->width()).arg(h->offset()));
    }

    // The cells in sight show their whole text (the delegate's size for a cell is what it takes
    // to draw it uncut). Allowance: a name of any length cannot always fit, and a list may elide
    // it when the cell's tooltip holds it whole; a time, a number or an amount is never cut.
    void celle(const QAbstractItemView *v)
    {
        const QAbstractItemModel *m = v->model();
        if (!m) return;
        const auto *albero = qobject_cast<const QTreeView *>(v);
        const QRect vista = v->viewport()->rect();
        QStringList tagliate;
        QList<QModelIndex> livello{QModelIndex()};
        int viste = 0;
        while (!livello.isEmpty() && viste < 200) {
            const QModelIndex padre = livello.takeFirst();
            for (int r = 0; r < m->rowCount(padre) && viste < 200; ++r) {
                for (int c = 0; c < m->columnCount(padre); ++c) {
                    const QModelIndex i = m->index(r, c, padre);
                    const QRect cella = v->visualRect(i);
                    if (cella.isEmpty() || !vista.intersects(cella)) continue;
                    ++viste;
                    const QString testo = i.data().toString();
                    if (testo.isEmpty() || v->indexWidget(i)) continue;
                    int serve = v->itemDelegateForIndex(i)->sizeHint(opzioni(v), i).width();
                    // The tree's indentation is part of what the first column needs.
                    if (albero && c == 0) serve += albero->visualRect(i).left() - albero->columnViewportPosition(0);
                    const bool elisa = !valore(testo) && suggerimento(v, cella).contains(testo);
                    if (serve > cella.width() && !elisa)
                        tagliate << QStringLiteral("\"%1\" (cella %2,%3 larga %4, serve %5)")
                                        .arg(testo).arg(r).arg(c).arg(cella.width()).arg(serve);
                }
                if (m->hasChildren(m->index(r, 0, padre))) livello << m->index(r, 0, padre);
            }
        }
        if (!tagliate.isEmpty())
            taglio(v, tagliate.first(), QStringLiteral("%1 celle tagliate").arg(tagliate.size()));
    }
    // What the user reads on pointing at a cell.
    static QString suggerimento(const QAbstractItemView *v, const QRect &cella)
    {
        QToolTip::hideText();
        QWidget *vista = v->viewport();
        QHelpEvent aiuto(QEvent::ToolTip, cella.center(), vista->mapToGlobal(cella.center()));
        QCoreApplication::sendEvent(vista, &aiuto);
        const QString testo = QToolTip::isVisible() ? QToolTip::text() : QString();
        QToolTip::hideText();
        return testo;
    }

    // A list with rows shows a working number of them whole (all, when they are few), not a
    // strip of two or three behind its scroll bars.
    void righe(const QAbstractItemView *v)
    {
        const QAbstractItemModel *m = v->model();
        if (!m || m->rowCount() == 0) return;
        constexpr int RigheMinime = 6;
        // Rows are measured on the first column shown (a key column is often hidden).
        int colonna = 0;
        while (colonna < m->columnCount() && v->visualRect(m->index(0, colonna)).isEmpty()) ++colonna;
        const QRect vista = v->viewport()->rect();
        int inVista = 0;
        for (int r = 0; r < m->rowCount() && inVista < RigheMinime; ++r) {
            const QRect riga = v->visualRect(m->index(r, colonna));
            if (!riga.isEmpty() && riga.top() >= vista.top() && riga.bottom() <= vista.bottom()) ++inVista;
        }
        const int servono = std::min(m->rowCount(), RigheMinime);
        if (inVista < servono)
            taglio(v, QString(), QStringLiteral("%1 righe in vista su %2, ne servono %3")
                                     .arg(inVista).arg(m->rowCount()).arg(servono));
    }

    static QStyleOptionViewItem opzioni(const QAbstractItemView *v)
    {
        QStyleOptionViewItem o;
        o.initFrom(v);
        o.font = v->font();
        o.fontMetrics = v->fontMetrics();
        o.decorationSize = v->iconSize().isValid() ? v->iconSize() : QSize(16, 16);
        o.showDecorationSelected = true;
        return o;
    }

    void controlla()
    {
        // What lies off the screen is not seen either.
        const QRect schermo = QGuiApplication::primaryScreen()->availableGeometry();
        if (!schermo.contains(finestra->frameGeometry()))
            taglio(finestra, finestra->windowTitle(),
                   QStringLiteral("finestra %1x%2 in %3,%4 oltre lo schermo")
                       .arg(finestra->frameGeometry().width()).arg(finestra->frameGeometry().height())
                       .arg(finestra->frameGeometry().x()).arg(finestra->frameGeometry().y()));
        // Nothing maximises a window without a window manager: one meant to open maximised
        // fills the screen by itself.
        if (finestra->windowState() & Qt::WindowMaximized && finestra->normalGeometry().size() != schermo.size())
            taglio(finestra, finestra->windowTitle(),
                   QStringLiteral("ingrandita, ma da sola %1x%2").arg(finestra->normalGeometry().width())
                       .arg(finestra->normalGeometry().height()));
        // Nor can a window be fitted to the screen when its smallest size is larger.
        QSize minima = finestra->minimumSize();
        if (finestra->layout()) minima = minima.expandedTo(finestra->layout()->totalMinimumSize());
        if (minima.width() > schermo.width() || minima.height() > schermo.height())
            taglio(finestra, finestra->windowTitle(),
                   QStringLiteral("minima %1x%2 oltre lo schermo").arg(minima.width()).arg(minima.height()));
        for (const QWidget *w : finestra->findChildren<QWidget *>()) {
            if (!w->isVisibleTo(finestra)) continue;
            if (auto *l = qobject_cast<const QLabel *>(w)) etichetta(l);
            else if (auto *b = qobject_cast<const QAbstractButton *>(w)) pulsante(b);
            else if (auto *e = qobject_cast<const QLineEdit *>(w)) casella(e);
            else if (auto *h = qobject_cast<const QHeaderView *>(w)) intestazione(h);
            else if (auto *v = qobject_cast<const QAbstractItemView *>(w)) {
                celle(v);
                righe(v);
            }
        }
    }
};

QSize schermoProva()
{
    const QStringList lati = qEnvironmentVariable("TARVO_SCHERMO_PROVA", QStringLiteral("1366x768")).split(QLatin1Char('x'));
    return lati.size() == 2 ? QSize(lati[0].toInt(), lati[1].toInt()) : QSize(1366, 768);
}

// The windows reached from other windows rather than by name, with what their opener sets.
using Apertura = std::function<void(QWidget *genitore)>;

template <typename Finestra> Apertura semplice()
{
    return [](QWidget *g) {
        Finestra f(g);
        f.exec();
    };
}

// The wizard shown after `avanti` steps, the earlier steps filled as a user would.
Apertura procedura(int avanti)
{
    return [avanti](QWidget *g) {
        DialogoNuovaManifestazione d(g);
        d.show();
        d.passo1()->txtNom->setText(QStringLiteral("Coppa d'Oro delle Dolomiti Storiche - Trofeo Città di Castelfranco Veneto 2026"));
        d.passo1()->txtLoc->setText(QStringLiteral("Castelfranco Veneto, Bassano del Grappa e Asiago"));
        d.passo1()->txtClu->setText(QStringLiteral("Automobile Club Storico Veneto - Scuderia Tornanti del Grappa e delle Prealpi"));
        d.passo1()->cmdAvanti->click();
        if (avanti >= 2) {
            auto *p2 = d.passo2();
            p2->txtNom->setText(QStringLiteral("Anteguerra"));
            p2->txtFat->setText(QStringLiteral("1"));
            p2->txtDaAnn->setText(QStringLiteral("1900"));
            p2->txtAAnn->setText(QStringLiteral("1945"));
            p2->cmdAgg->click();
            p2->cmdAvanti->click();
        }
        if (avanti >= 3) d.passo2Bis()->cmdAvanti->click();
        if (avanti >= 4) {
            auto *p3 = d.passo3();
            p3->cboPro->setCurrentText(QStringLiteral("PA"));
            p3->txtNom->setText(QStringLiteral("Prova 1"));
            p3->txtTem->setText(QStringLiteral("00:01:00"));
            p3->cmdAgg->click();
            p3->cmdAvanti->click();
        }
        // Shown already, exec() would not make it modal.
        d.hide();
        d.exec();
    };
}

// The windows of the race day and the registration tables open filling the screen, with or
// without a window manager.
const QSet<QString> Ingrandite{"frmTempiManuale", "frmPenalitaAggiuntive", "frmIscrizioni",
                               "frmIscrizioniRapido", "frmVerifiche", "frmRicezioneOFFLINE",
                               "frmRicezioneONLINE"};

// Where the keys go at opening, for the windows where the user types first: the field or grid
// with that objectName has the focus.
const QMap<QString, QString> FuocoIniziale{
    {"frmPenalitaAggiuntive", "grT"},        {"frmTempiManuale", "grT"},
    {"frmCorrezioneOffLine", "grT"},         {"frmGestioneOrariDiPartenza", "txtTem"},
    {"frmRipartenza", "txtTem"},
};

} // namespace

// Every window at the size it opens, offscreen on a 1366x768 or a 1280x720 screen: it fits the
// screen, its smallest size too; no label,
// button, check box, read-only box, column heading or list cell may cut its text, and none may lie
// outside the window; lists show a working number of rows; and the keys go where the user types
// first.
class TestFinestreLeggibili : public QObject {
    Q_OBJECT
private:
    AmbienteTest *env_ = nullptr;

    QList<QPair<QString, Apertura>> aperture()
    {
        QList<QPair<QString, Apertura>> a;
        for (const QString &nome : FinestreRegistrate()) {
            if (nome == QLatin1String("frmRiorganizzazioneArchivi")) continue; // below
            // The import windows open over a copy exported from this event.
            const bool importazione = nome.startsWith(QLatin1String("frmImportazione"))
                                      && nome != QLatin1String("frmImportazioneIscrizioniExcel");
            a.append({nome, [this, nome, importazione](QWidget *g) {
                          QVariantMap parametri;
                          if (importazione)
                              parametri.insert(QStringLiteral("FileImportazione"), EsportaIn(env_->cartella()));
                          ApriFinestraRegistrata(nome, g, parametri);
                      }});
        }
        // The reorganisation runs as soon as it shows and closes itself: it is looked at
        // shown again after its run, with the names of the last event, crew, test and record.
        a.append({"frmRiorganizzazioneArchivi dopo il lavoro", [](QWidget *g) {
                      frmRiorganizzazioneArchivi f(g);
                      f.exec();
                      f.setWindowModality(Qt::ApplicationModal);
                      f.show();
                      QTRY_VERIFY(!f.isVisible());
                  }});
        const char *passi[] = {"procedura passo 2", "procedura passo 2bis", "procedura passo 3",
                               "procedura passo 4"};
        for (int p = 0; p < 4; ++p) a.append({QLatin1String(passi[p]), procedura(p + 1)});
        a.append({"frmModificaGruppo", [](QWidget *g) {
                      frmModificaGruppo f([] { return false; }, g);
                      f.exec();
                  }});
        a.append({"frmModificaProva", [](QWidget *g) {
                      frmModificaProva f([] { return false; }, g);
                      f.exec();
                  }});
        a.append({"frmModificaSquadra", semplice<frmModificaSquadra>()});
        a.append({"frmUtilityPMI", semplice<frmUtilityPMI>()});
        a.append({"frmErroriTempiOffLine", semplice<frmErroriTempiOffLine>()});
        a.append({"frmCorrezioneOffLine", [](QWidget *g) {
                      frmCorrezioneOffLine f(g);
                      f.impostaEquipaggio(fixture::conta("SELECT min(IDEqu) FROM Equipaggi"));
                      f.exec();
                  }});
        a.append({"frmRicezioneProvediMedia", semplice<frmRicezioneProvediMedia>()});
        // Restored from maximised, at the size it was designed for (11850 x 8430 twips).
        a.append({"frmRicezioneOFFLINE non ingrandita", [](QWidget *g) {
                      frmRicezioneOFFLINE f(g);
                      f.setWindowState(Qt::WindowNoState);
                      f.resize(790, 562);
                      // Received data to review: five downloaded times and a row the user adds.
                      for (int i = 0; i < 5; ++i)
                          fixture::inserisci("TempRil", {{"IDPro_FK", fixture::conta("SELECT min(IDPro) FROM Prove")},
                                                         {"IDEqu_FK", fixture::conta("SELECT min(IDEqu) FROM Equipaggi")},
                                                         {"TPar", "23:58:58:88"}, {"TArr", "23:59:59:99"}, {"Num", 1001}});
                      QTest::keyClick(f.findChild<QTableView *>(QStringLiteral("grTempi")), Qt::Key_Insert);
                      f.exec();
                  }});
        a.append({"frmRicezioneONLINE", [](QWidget *g) {
                      frmRicezioneONLINE f(g);
                      f.impostaCatena(CatenePA().front());
                      Ingrandisci(&f);
                      f.exec();
                  }});
        a.append({"frmClassificaDiProvaInTempoReale", [](QWidget *g) {
                      const std::vector<ProvaOnline> catena = CatenePA().front();
                      std::vector<qint32> id;
                      for (const ProvaOnline &p : catena) id.push_back(p.idPro);
                      frmClassificaDiProvaInTempoReale f(id, g);
                      f.exec();
                  }});
        a.append({"frmCambiaManifestazione", semplice<frmCambiaManifestazione>()});
        a.append({"frmInformazioni", semplice<frmInformazioni>()});
        a.append({"frmImportazioneIscrizioniExcel", semplice<frmImportazioneIscrizioniExcel>()});
        return a;
    }

private slots:
    void initTestCase()
    {
        RegistraSottosistemi();
        if (QGuiApplication::platformName() == QLatin1String("offscreen"))
            QCOMPARE(QGuiApplication::primaryScreen()->geometry().size(), schermoProva());
    }

    void init()
    {
        env_ = new AmbienteTest;
        ImpostaOrologio(QDateTime(QDate(2026, 5, 9), QTime(9, 0)));
        // An event as clubs hand it over: names as long as clubs write them, four-digit
        // numbers, 120 crews over 40 tests, and times up to the last hundredth of the day.
        db::Transazione t;
        const QString club = QStringLiteral("Automobile Club Storico Veneto - Scuderia Tornanti del Grappa e delle Prealpi");
        const qint32 man = fixture::manifestazione(
            {{"Nom", "Coppa d'Oro delle Dolomiti Storiche - Trofeo Città di Castelfranco Veneto 2026"},
             {"Loc", "Castelfranco Veneto, Bassano del Grappa e Asiago"}, {"Clu", club},
             {"DaDat", "09/05/2026"}, {"ADat", "10/05/2026"}, {"DatVer", "08/05/2026"},
             {"ASIeNONASI", 1}, {"PrePANoASI", "SEC"}, {"PrePMNoASI", "SEC"}, {"PreCONoASI", "SEC"},
             {"PenUniPANoASI", 1}, {"PenUniPMNoASI", 1}, {"PenUniCONoASI", 1}});
        fixture::manifestazione({{"Nom", "Rievocazione Storica della Salita Bassano - Monte Grappa"},
                                 {"Clu", club}, {"DaDat", "12/09/2026"}, {"ADat", "13/09/2026"}});
        const qint32 gru = fixture::raggruppamento(man, "Anteguerra e Dopoguerra fino al 1980 compreso", 1, 1900, 1980);
        const qint32 squ = fixture::squadra(man, club);
        qint32 precedente = 0;
        for (int p = 1; p <= 40; ++p) {
            const bool co = p % 10 == 0;
            const QString tipo = co ? QStringLiteral("CO") : p % 7 == 0 ? QStringLiteral("PM") : QStringLiteral("PA");
            precedente = fixture::prova(
                man, {{"Tip", tipo}, {"Tem", co ? "12:59:59" : "00:02:00"}, {"ConA", p > 1 ? precedente : 0},
                      {"Loc", "Romano d'Ezzelino"},
                      {"Nom", QStringLiteral("%1%2 Tornanti del Monte Grappa da Romano d'Ezzelino a Cima Grappa")
                                  .arg(tipo).arg(p)}});
        }
        fixture::inserisci("Prezzi", {{"IDMan_FK", man}, {"Des", "Iscrizione con cena di gala, pernottamento e pacco gara"},
                                      {"Pre", 1250.5}});
        for (int i = 1; i <= 120; ++i)
            fixture::equipaggio(
                man, {{"Num", 1000 + i}, {"Cog", "Sant'Ambrogio-Gualtieri"}, {"Nom", "Maria Vittoria"},
                      {"Mar", "Alfa Romeo"}, {"Mod", "Giulia Sprint Speciale 1600 Veloce Zagato Coda Tronca"},
                      {"Ann", 1950 + i % 30}, {"IDGru_FK", gru}, {"IDSqu_FK", squ}, {"Clu", club},
                      {"Omo", i % 2 ? "A1234" : ""}, {"CogNav", "Dell'Orto Bortolameolli"},
                      {"NomNav", "Niccolò Massimiliano"}, {"Cel", "+39 333 111 2233"}});
        db::esegui(QStringLiteral("UPDATE Rilevamenti SET TPar='23:58:58:88', TArr='23:59:59:99', PenAgg=9999"));
        const qint32 primo = fixture::conta("SELECT min(IDEqu) FROM Equipaggi");
        fixture::inserisci("ErroriSca", {{"Num", 1001}, {"IDEqu_FK", primo},
                                         {"Equ", "Sant'Ambrogio-Gualtieri - Dell'Orto Bortolameolli"},
                                         {"Vei", "Alfa Romeo Giulia Sprint Speciale 1600 Veloce Zagato Coda Tronca"},
                                         {"ErrTroTem", 1}});
        fixture::inserisci("TempScar", {{"Num", 0}, {"Tem", "23:59:59:99"}});
        t.commit();
        ImpostaManifestazioneCorrente(man);
    }
    void cleanup()
    {
        delete env_;
        env_ = nullptr;
    }

    void nessunTestoTagliato_data()
    {
        QTest::addColumn<int>("indice");
        const auto a = aperture();
        for (int i = 0; i < a.size(); ++i) QTest::newRow(qPrintable(a[i].first)) << i;
    }
    void nessunTestoTagliato()
    {
        QFETCH(int, indice);
        frmMain principale;
        principale.show();
        QStringList tagli;
        QString fuoco;
        QString ingrandita;
        // To look at the windows: TARVO_FOTO_FINESTRE names a folder, each window is saved there
        // as it was checked.
        const QString foto = qEnvironmentVariable("TARVO_FOTO_FINESTRE");
        QSet<QWidget *> viste, apparse;
        QTimer guarda;
        connect(&guarda, &QTimer::timeout, this, [&] {
            QWidget *w = QApplication::activeModalWidget();
            if (!w) return;
            // Looked at once it has settled: a tick after it appeared, its layouts done (as the
            // user sees it, not in the instant a list that has just filled widens it).
            if (!apparse.contains(w)) {
                apparse.insert(w);
                return;
            }
            QCoreApplication::sendPostedEvents(nullptr, QEvent::LayoutRequest);
            if (!viste.contains(w)) {
                if (viste.isEmpty() && w->focusWidget()) fuoco = w->focusWidget()->objectName();
                if (viste.isEmpty() && !(w->windowState() & Qt::WindowMaximized
                                         && w->frameGeometry() == QGuiApplication::primaryScreen()->availableGeometry()))
                    ingrandita = QStringLiteral("non ingrandita: %1x%2 in %3,%4, stato %5")
                                     .arg(w->width()).arg(w->height()).arg(w->x()).arg(w->y())
                                     .arg(int(w->windowState()));
                viste.insert(w);
                // The latest time of the day typed into the time sheet's current cell.
                if (auto *grT = w->findChild<QTableView *>(QStringLiteral("grT"));
                    grT && grT->isVisible()
                    && grT->model()->headerData(grT->currentIndex().column(), Qt::Horizontal) == QStringLiteral("Tempo Start")) {
                    grT->edit(grT->currentIndex());
                    for (QLineEdit *e : grT->viewport()->findChildren<QLineEdit *>())
                        if (e->isVisible()) e->setText(QStringLiteral("23:59:59:99"));
                }
                Verifica v{w, {}};
                v.controlla();
                tagli << v.tagli;
                if (!foto.isEmpty()) w->grab().save(QDir(foto).filePath(QString::fromLatin1(QTest::currentDataTag()) + ".png"));
            }
            if (auto *d = qobject_cast<QDialog *>(w)) d->QDialog::done(QDialog::Rejected);
            else w->close();
        });
        guarda.start(50);
        const QString nome = QString::fromLatin1(QTest::currentDataTag());
        aperture()[indice].second(&principale);
        guarda.stop();
        QVERIFY(!viste.isEmpty());
        // A window looked at over a failure to read its data would show no rows to check.
        for (const Box &b : env_->messaggi.boxes)
            QVERIFY2(b.titolo != QLatin1String("Errore"), qPrintable(b.testo));
        QVERIFY2(tagli.isEmpty(), qPrintable(QLatin1Char('\n') + tagli.join(QLatin1Char('\n'))));
        if (FuocoIniziale.contains(nome)) QCOMPARE(fuoco, FuocoIniziale.value(nome));
        if (Ingrandite.contains(nome)) QVERIFY2(ingrandita.isEmpty(), qPrintable(ingrandita));
    }

private:
    // A masked box refuses, whole and with the words of a text too long, one digit more than its
    // places pasted over it.
    bool mascheraRifiuta(QLineEdit *e)
    {
        const QString prima = e->displayText();
        const qsizetype detti = env_->messaggi.boxes.size();
        QGuiApplication::clipboard()->setText(QString(PostiDa(e->inputMask(), 0) + 1, u'1'));
        e->selectAll();
        QTest::keyClick(e, Qt::Key_V, Qt::ControlModifier);
        return e->displayText() == prima && env_->messaggi.boxes.size() == detti + 1
               && env_->messaggi.ultimo().titolo == QLatin1String("Testo Troppo Lungo");
    }

    // Opens the window of row indice from the main window and hands each modal window it shows,
    // once, to esamina before closing it; says how many it saw.
    int ogniFinestra(int indice, const std::function<void(QWidget *)> &esamina)
    {
        frmMain principale;
        principale.show();
        QSet<QWidget *> viste;
        QTimer guarda;
        connect(&guarda, &QTimer::timeout, this, [&] {
            QWidget *w = QApplication::activeModalWidget();
            if (!w) return;
            if (!viste.contains(w)) {
                viste.insert(w);
                esamina(w);
            }
            if (auto *d = qobject_cast<QDialog *>(w)) d->QDialog::done(QDialog::Rejected);
            else w->close();
        });
        guarda.start(50);
        aperture()[indice].second(&principale);
        guarda.stop();
        return viste.size();
    }

private slots:
    // No box cuts what is put in without a word: in every window, every box with a length limit
    // refuses whole, with the words typing gets, a paste one character too long for it (a box
    // limited by Qt alone would take the part that fits and say nothing); every masked box (a
    // date, a time) a paste of one digit more than its places.
    void nessunLimiteSenzaFiltro_data() { nessunTestoTagliato_data(); }
    void nessunLimiteSenzaFiltro()
    {
        QFETCH(int, indice);
        QStringList tagliati;
        int limitate = 0;
        const int viste = ogniFinestra(indice, [&](QWidget *w) {
                for (QLineEdit *e : w->findChildren<QLineEdit *>()) {
                    if (e->isReadOnly() || !e->isEnabled()) continue;
                    if (!e->inputMask().isEmpty()) {
                        ++limitate;
                        if (!mascheraRifiuta(e))
                            tagliati << QStringLiteral("%1/%2 (%3)").arg(nomeDi(w), nomeDi(e), e->inputMask());
                        continue;
                    }
                    if (e->maxLength() >= 32767) continue;
                    ++limitate;
                    const QString prima = e->text();
                    const qsizetype detti = env_->messaggi.boxes.size();
                    QGuiApplication::clipboard()->setText(QString(e->maxLength() + 1, u'1'));
                    e->selectAll();
                    QTest::keyClick(e, Qt::Key_V, Qt::ControlModifier);
                    const bool rifiutato = env_->messaggi.boxes.size() == detti + 1
                                           && env_->messaggi.ultimo().titolo == QLatin1String("Testo Troppo Lungo");
                    if (e->text() != prima || !rifiutato)
                        tagliati << QStringLiteral("%1/%2 (%3)").arg(nomeDi(w), nomeDi(e)).arg(e->maxLength());
                }
        });
        QVERIFY(viste > 0);
        QVERIFY2(tagliati.isEmpty(), qPrintable(tagliati.join(QLatin1Char('\n'))));
        if (QLatin1String(QTest::currentDataTag()) == QLatin1String("frmModuloIscrizioni")) QVERIFY(limitate > 0);
    }

    // The same for the cells of every grid: each editor every delegate makes, for the first and
    // the last row of every column, watched by its delegate as the grid has it watched, refuses
    // a paste one character beyond its length whole and with the words typing gets, and a
    // character typed past it with the same words; a masked one a paste of one digit more than
    // its places. A length held by a validator or by Qt's own limit alone would refuse it, or
    // cut it, without a word; a delegate's key filter that took Ctrl+V for a typed letter would
    // paste nothing.
    void nessunLimiteSenzaFiltroNelleCelle_data() { nessunTestoTagliato_data(); }
    void nessunLimiteSenzaFiltroNelleCelle()
    {
        QFETCH(int, indice);
        QStringList tagliati;
        const auto pesa = [&](QWidget *w, QLineEdit *e, const QString &dove) {
            if (e->isReadOnly()) return;
            if (!e->inputMask().isEmpty()) {
                if (!mascheraRifiuta(e)) tagliati << QStringLiteral("%1/%2 (%3)").arg(nomeDi(w), dove, e->inputMask());
                return;
            }
            const auto incolla = [e](int n) {
                const QString testo(n, u'1');
                QGuiApplication::clipboard()->setText(testo);
                e->selectAll();
                QTest::keyClick(e, Qt::Key_V, Qt::ControlModifier);
                return e->text() == testo;
            };
            // The longest run of digits the editor takes.
            int preso = 0;
            int oltre = 1;
            while (oltre <= 4096 && incolla(oltre)) {
                preso = oltre;
                oltre *= 2;
            }
            if (oltre > 4096) return; // no limit
            while (oltre - preso > 1) {
                const int mezzo = (preso + oltre) / 2;
                if (incolla(mezzo)) preso = mezzo;
                else oltre = mezzo;
            }
            if (preso == 0) {
                tagliati << QStringLiteral("%1/%2: no digit pasted").arg(nomeDi(w), dove);
                return;
            }
            incolla(preso);
            const qsizetype detti = env_->messaggi.boxes.size();
            const bool intero = !incolla(preso + 1) && e->text() == QString(preso, u'1');
            const bool detto = env_->messaggi.boxes.size() == detti + 1
                               && env_->messaggi.ultimo().titolo == QLatin1String("Testo Troppo Lungo");
            if (!intero || !detto) {
                tagliati << QStringLiteral("%1/%2 (%3)").arg(nomeDi(w), dove).arg(preso);
                return;
            }
            // A digit typed at the end of the full cell: the paste's words, and nothing cut.
            const QString parole = env_->messaggi.ultimo().testo;
            e->end(false);
            QTest::keyClick(e, Qt::Key_1);
            const bool digitato = e->text() == QString(preso, u'1') && env_->messaggi.boxes.size() == detti + 2
                                  && env_->messaggi.ultimo().testo == parole;
            if (!digitato) tagliati << QStringLiteral("%1/%2 (%3): typed past it").arg(nomeDi(w), dove).arg(preso);
        };
        int celle = 0;
        const int viste = ogniFinestra(indice, [&](QWidget *w) {
                for (QAbstractItemView *v : w->findChildren<QAbstractItemView *>()) {
                    QAbstractItemModel *m = v->model();
                    if (!m || v->editTriggers() == QAbstractItemView::NoEditTriggers) continue;
                    for (int r : {0, m->rowCount() - 1}) {
                        for (int c = 0; r >= 0 && c < m->columnCount(); ++c) {
                            const QModelIndex i = m->index(r, c);
                            if (!(m->flags(i) & Qt::ItemIsEditable)) continue;
                            QAbstractItemDelegate *d = v->itemDelegateForIndex(i);
                            if (!d) continue;
                            QStyleOptionViewItem opzione;
                            opzione.initFrom(v->viewport());
                            opzione.rect = v->visualRect(i);
                            QWidget *editor = d->createEditor(v->viewport(), opzione, i);
                            if (!editor) continue;
                            editor->installEventFilter(d);
                            d->setEditorData(editor, i);
                            QList<QLineEdit *> caselle = editor->findChildren<QLineEdit *>();
                            if (auto *e = qobject_cast<QLineEdit *>(editor)) caselle << e;
                            const QString dove = QStringLiteral("%1 %2:%3").arg(nomeDi(v)).arg(r).arg(
                                m->headerData(c, Qt::Horizontal).toString());
                            for (QLineEdit *e : caselle) {
                                ++celle;
                                pesa(w, e, dove);
                            }
                            delete editor;
                        }
                    }
                }
        });
        QVERIFY(viste > 0);
        QVERIFY2(tagliati.isEmpty(), qPrintable(tagliati.join(QLatin1Char('\n'))));
        const QString nome = QString::fromLatin1(QTest::currentDataTag());
        // The grids with cells to type in: their editors were reached.
        static const QSet<QString> griglie{"frmIscrizioni", "frmIscrizioniRapido", "frmVerifiche", "frmIncassi",
                                           "frmTempiManuale", "frmPenalitaAggiuntive"};
        if (griglie.contains(nome)) QVERIFY(celle > 0);
    }

    // A question as the program shows it: its closing "?" never stands alone on a line.
    void domandaSenzaPuntoIsolato()
    {
        BackendMessaggiWidgets schermo;
        ImpostaBackendMessaggi(&schermo);
        QStringList righe;
        QTimer::singleShot(50, this, [&] {
            auto *mb = qobject_cast<QMessageBox *>(QApplication::activeModalWidget());
            if (!mb) return;
            const auto *l = mb->findChild<QLabel *>(QStringLiteral("qt_msgbox_label"));
            QTextLayout layout(l->text(), l->font());
            layout.beginLayout();
            for (QTextLine r = layout.createLine(); r.isValid(); r = layout.createLine()) {
                r.setLineWidth(l->contentsRect().width());
                righe << l->text().mid(r.textStart(), r.textLength()).trimmed();
            }
            layout.endLayout();
            mb->reject();
        });
        Domanda(QStringLiteral("Uscire dall'Inserimento ?"),
                QStringLiteral("La Manifestazione NON E' Stata Salvata Si Desidera Uscire Comunque ? "));
        ImpostaBackendMessaggi(&env_->messaggi);
        QVERIFY(!righe.isEmpty());
        for (const QString &r : righe) QVERIFY2(r != QLatin1String("?"), qPrintable(righe.join('|')));
    }

    // "Modifica Manifestazione" with forty tests of club-length names: the window opens as wide as
    // the screen to show them, the test list takes the height the groups and teams leave, and
    // its names take the room its values leave: long enough to tell the tests apart.
    void elencoProveConNomi()
    {
        frmMain principale;
        principale.show();
        // Its frame stands for the frame a window manager gives the editor.
        QVERIFY(QTest::qWaitForWindowExposed(&principale));
        frmModificaManifestazione f(&principale);
        f.show();
        QVERIFY(QTest::qWaitForWindowExposed(&f));
        QCoreApplication::sendPostedEvents(nullptr, QEvent::LayoutRequest);
        const QTreeWidget *prove = f.lstProve;
        QCOMPARE(prove->topLevelItemCount(), 40);
        const int nome = 2;
        QCOMPARE(prove->headerItem()->text(nome), QStringLiteral("Nome"));
        int serve = 0;
        for (int r = 0; r < prove->topLevelItemCount(); ++r)
            serve = std::max(serve, LarghezzaTesto(prove, prove->topLevelItem(r)->text(nome)));
        const int larga = prove->header()->sectionSize(nome);
        if (larga < serve)
            QCOMPARE(f.frameGeometry().width(), f.screen()->availableGeometry().width());
        QVERIFY2(larga * 2 >= serve, qPrintable(QStringLiteral("names %1 px wide, %2 needed").arg(larga).arg(serve)));
        for (int c = 0; c < prove->columnCount(); ++c)
            if (c != nome) QVERIFY(prove->header()->sectionSize(c) < larga);
        QVERIFY(prove->height() > 2 * f.lstRag->height());
        QVERIFY(prove->height() > 2 * f.lstSqu->height());
    }

    void finestraPrincipale()
    {
        // As the program opens it.
        frmMain principale;
        Ingrandisci(&principale);
        principale.show();
        QVERIFY(QTest::qWaitForWindowExposed(&principale));
        Verifica v{&principale, {}};
        v.controlla();
        QVERIFY2(v.tagli.isEmpty(), qPrintable(QLatin1Char('\n') + v.tagli.join(QLatin1Char('\n'))));
        // Every menu title shows in the bar.
        const QMenuBar *barra = principale.menuBar();
        for (QAction *a : barra->actions())
            QVERIFY2(barra->rect().contains(barra->actionGeometry(a)), qPrintable(a->text()));
    }
};

int main(int argc, char *argv[])
{
    PreparaProcessoTest();
    // The offscreen screen is given the size of one of the small laptop screens the program runs
    // on (TARVO_SCHERMO_PROVA, 1366x768 unless it names another).
    QTemporaryDir dir;
    QFile schermo(dir.filePath(QStringLiteral("schermo.json")));
    schermo.open(QIODevice::WriteOnly);
    schermo.write(QStringLiteral(R"({"screens": [{"name": "laptop", "x": 0, "y": 0, "width": %1, "height": %2,
                     "logicalDpiX": 96, "logicalDpiY": 96}]})")
                      .arg(schermoProva().width()).arg(schermoProva().height()).toUtf8());
    schermo.close();
    // On a real display (an Xvfb of that size, to look at the windows) it is left as it is.
    const QByteArray piattaforma = qgetenv("QT_QPA_PLATFORM");
    if (piattaforma.isEmpty() || piattaforma.startsWith("offscreen"))
        qputenv("QT_QPA_PLATFORM", "offscreen:configfile=" + schermo.fileName().toLocal8Bit());
    QApplication app(argc, argv);
    QLocale::setDefault(QLocale(QLocale::Italian, QLocale::Italy));
    TestFinestreLeggibili test;
    QTEST_SET_MAIN_SOURCE_PATH
    return QTest::qExec(&test, argc, argv);
}
#include "tst_finestre_leggibili.moc"
