#include "platform/cartelle_utente.h"
#include "publishing/canale_sms.h"
#include "publishing/comando_pubblicazione.h"
#include "publishing/frmInvioSMS.h"
#include "publishing/frmPubblicazione.h"
#include "publishing/pubblicazione.h"
#include "reports/schede.h"
#include "shell/database.h"
#include "shell/db.h"
#include "shell/manifestazione.h"
#include "sito_letto.h"
#include "support/ambiente.h"
#include "support/costruttore.h"

#include <QComboBox>
#include <QDir>
#include <QLabel>
#include <QPushButton>
#include <QStatusBar>
#include <QTimer>
#include <QTreeWidget>

#include <chrono>
#include <condition_variable>
#include <dlfcn.h>
#include <mutex>
#include <thread>

namespace {

// The GSM device as the tests play it: every call recorded, some numbers refused, and a hook
// that acts while an SMS is under way (as the user would between two SMS).
struct CanaleRegistrato final : CanaleSMS {
    struct Invio {
        QString dispositivo, numero, testo, stato;
    };
    QList<Invio> invii;
    QSet<QString> rifiutati;
    std::function<void(int)> durante;
    QStatusBar *barra = nullptr;

    QStringList trovati{QStringLiteral("/dev/modem-prova")};
    QStringList dispositivi() override { return trovati; }
    EsitoSMS invia(const QString &dispositivo, const QString &numero, const QString &testo,
                   const QString &) override
    {
        invii.append({dispositivo, numero, testo, barra ? barra->currentMessage() : QString()});
        if (durante) durante(int(invii.size()));
        if (rifiutati.contains(numero)) return {42, QStringLiteral("Rete assente")};
        return {};
    }
};

// An event with a done test and crews registered out of number order.
void evento(const QList<std::pair<int, QString>> &equipaggi)
{
    const qint32 idMan = fixture::manifestazione();
    ImpostaManifestazioneCorrente(idMan);
    fixture::prova(idMan, {{"Nom", "PA1"}});
    for (const auto &[num, cel] : equipaggi)
        fixture::equipaggio(idMan, {{"Num", num}, {"Cel", cel}, {"Cog", QStringLiteral("C%1").arg(num)}});
}

template <class T>
T *figlio(QWidget &w, const char *nome)
{
    return w.findChild<T *>(QLatin1String(nome));
}

QTreeWidget *lista(QWidget &w) { return figlio<QTreeWidget>(w, "lstEqu"); }

void spunta(QWidget &w, std::initializer_list<int> righe)
{
    for (int r : righe) lista(w)->topLevelItem(r - 1)->setCheckState(0, Qt::Checked);
}

QVariant sfondo(QWidget &w, int riga, int colonna = 0)
{
    return lista(w)->topLevelItem(riga - 1)->data(colonna, Qt::BackgroundRole);
}

// Every deletion of a file through unlinkat (how the publication clears its staging folder)
// passes here. Once the last closing box has been answered, one made on the main thread is
// recorded; a deletion on another thread than the run's own is held until the window has gone, so
// a main thread that waited for it would wait in vain (the hold gives up after a while and says
// so).
struct Cancellazioni {
    std::mutex m;
    std::condition_variable cv;
    std::thread::id principale, lavoro;
    bool trattieni = false, dopoUltimaBox = false, finestraChiusa = false, attesaVana = false;
    QList<QByteArray> sulPrincipale;
    int altrove = 0;
} cancellazioni;

// The boxes as the recorder answers them; after the last closing question, the deletions on the
// main thread count.
struct BoxOsservate final : BackendMessaggi {
    BackendMessaggi *registro = nullptr;
    Risposta mostra(const Box &box) override
    {
        const Risposta r = registro->mostra(box);
        if (box.titolo == QLatin1String("Mostrare i Dati")) {
            const std::lock_guard l(cancellazioni.m);
            cancellazioni.dopoUltimaBox = true;
        }
        return r;
    }
    std::optional<QString> chiedi(const RichiestaInput &richiesta) override { return registro->chiedi(richiesta); }
};

} // namespace

extern "C" int unlinkat(int cartella, const char *nome, int opzioni)
{
    using Originale = int (*)(int, const char *, int);
    static const auto originale = reinterpret_cast<Originale>(dlsym(RTLD_NEXT, "unlinkat"));
    {
        std::unique_lock l(cancellazioni.m);
        if (std::this_thread::get_id() == cancellazioni.principale) {
            if (cancellazioni.dopoUltimaBox) cancellazioni.sulPrincipale.append(nome);
        } else if (cancellazioni.trattieni && std::this_thread::get_id() != cancellazioni.lavoro) {
            ++cancellazioni.altrove;
            if (!cancellazioni.cv.wait_for(l, std::chrono::seconds(20), [] { return cancellazioni.finestraChiusa; }))
                cancellazioni.attesaVana = true;
        }
    }
    return originale(cartella, nome, opzioni);
}

namespace {

} // namespace

class TestFinestrePubblicazione : public QObject {
    Q_OBJECT
    CanaleRegistrato *canale = nullptr;

private slots:
    void init()
    {
        canale = new CanaleRegistrato;
        ImpostaCanaleSMS(canale);
    }
    void cleanup()
    {
        ImpostaCanaleSMS(nullptr);
        delete canale;
        ImpostaSceltaFileSalvataggio({});
    }

    void elencoESelezione()
    {
        AmbienteTest env;
        evento({{5, "+39111"}, {2, " +39222"}, {9, ""}});
        frmInvioSMS w;
        QTreeWidget *l = lista(w);
        QCOMPARE(l->topLevelItemCount(), 3);
        QCOMPARE(l->topLevelItem(0)->text(0), QStringLiteral("2"));
        QCOMPARE(l->topLevelItem(1)->text(4), QStringLiteral("+39111"));
        QVERIFY(l->isColumnHidden(5));
        QComboBox *device = figlio<QComboBox>(w, "cboDevice");
        QCOMPARE(device->count(), 17);
        QCOMPARE(device->itemText(0), QStringLiteral("/dev/modem-prova"));
        QCOMPARE(device->itemText(16), QStringLiteral("COM16"));
        QCOMPARE(device->currentIndex(), -1);
        QCOMPARE(device->placeholderText(), QString());

        figlio<QPushButton>(w, "cmdInvia")->click();
        QCOMPARE(env.messaggi.ultimo().testo, QStringLiteral("Nessun Equipaggio Selezionato"));

        // Only a number that begins with "+" is ticked; a leading blank does not pass.
        figlio<QPushButton>(w, "cmdSelezionaCorretti")->click();
        QCOMPARE(l->topLevelItem(0)->checkState(0), Qt::Unchecked);
        QCOMPARE(l->topLevelItem(1)->checkState(0), Qt::Checked);
        QCOMPARE(l->topLevelItem(2)->checkState(0), Qt::Unchecked);

        figlio<QPushButton>(w, "cmdInvia")->click();
        QCOMPARE(env.messaggi.ultimo().titolo, QStringLiteral("Impossibile Inviare gli SMS"));
        QCOMPARE(env.messaggi.ultimo().testo,
                 QStringLiteral("Selezionare il Dispositivo o la Porta COM di Collegamento"));
        QVERIFY(canale->invii.isEmpty());

        figlio<QPushButton>(w, "cmdSelezionaTutti")->click();
        QCOMPARE(l->topLevelItem(2)->checkState(0), Qt::Checked);
        figlio<QPushButton>(w, "cmdDeselezionaTutti")->click();
        QCOMPARE(l->topLevelItem(1)->checkState(0), Qt::Unchecked);
    }

    // With no phone found the list still offers the sixteen ports, and says that none was found.
    void nessunTelefono()
    {
        AmbienteTest env;
        evento({{1, "+39111"}});
        canale->trovati.clear();
        frmInvioSMS w;
        QComboBox *device = figlio<QComboBox>(w, "cboDevice");
        QCOMPARE(device->count(), 16);
        QCOMPARE(device->itemText(0), QStringLiteral("COM1"));
        QCOMPARE(device->currentIndex(), -1);
        QCOMPARE(device->placeholderText(),
                 QStringLiteral("Nessun Telefonino Trovato: Collegarlo e Riaprire la Finestra"));
    }

    void modificaCellulare()
    {
        AmbienteTest env;
        evento({{1, "+39111"}});
        frmInvioSMS w;
        QTreeWidget *l = lista(w);
        emit l->itemDoubleClicked(nullptr, 0); // nothing selected: nothing asked
        QVERIFY(env.messaggi.richieste.isEmpty());

        l->setCurrentItem(l->topLevelItem(0));
        env.messaggi.digita(QStringLiteral("+39'555"));
        emit l->itemDoubleClicked(l->topLevelItem(0), 0);
        QCOMPARE(env.messaggi.richieste.constLast().titolo,
                 QStringLiteral("Inserimento/Modifica Cellulare per l'Equipaggio n.1"));
        QCOMPARE(env.messaggi.richieste.constLast().predefinito, QStringLiteral("+39111"));
        QCOMPARE(l->topLevelItem(0)->text(4), QStringLiteral("+39'555"));
        QCOMPARE(db::valore("SELECT Cel FROM Equipaggi WHERE Num=1").toString(),
                 QStringLiteral("+39'555"));

        env.messaggi.annullaInput();
        emit l->itemDoubleClicked(l->topLevelItem(0), 0);
        QCOMPARE(db::valore("SELECT Cel FROM Equipaggi WHERE Num=1").toString(),
                 QStringLiteral("+39'555"));
    }

    void invio()
    {
        AmbienteTest env;
        evento({{1, "+391"}, {2, "+392"}, {3, "+393"}, {4, "+394"}});
        canale->rifiutati = {QStringLiteral("+394")};
        frmInvioSMS w;
        w.show();
        canale->barra = figlio<QStatusBar>(w, "sBar");
        figlio<QComboBox>(w, "cboDevice")->setCurrentIndex(0);
        spunta(w, {2, 4});
        env.messaggi.rispondi(Risposta::Si);
        figlio<QPushButton>(w, "cmdInvia")->click();

        QCOMPARE(canale->invii.size(), 2);
        QCOMPARE(canale->invii[0].dispositivo, QStringLiteral("/dev/modem-prova"));
        QCOMPARE(canale->invii[0].numero, QStringLiteral("+392"));
        QVERIFY(canale->invii[0].testo.startsWith(QStringLiteral("PA1 6000 A Pen.Tot. ")));
        QCOMPARE(canale->invii[1].stato, QStringLiteral("Invio SMS n. 2 su 2 a 4 C4      (+394)"));
        QCOMPARE(env.messaggi.boxes[0].titolo, QStringLiteral("Conferma Invio SMS"));
        QCOMPARE(env.messaggi.boxes[0].testo,
                 QStringLiteral("Verranno Inviati 2 SMS. Procedere all'Invio ?"));
        QCOMPARE(env.messaggi.ultimo().titolo, QStringLiteral("Impossibile Inviare gli SMS"));
        QCOMPARE(env.messaggi.ultimo().testo, QStringLiteral("Sono Stai Inviati Correttamente 1 su 2"));
        QCOMPARE(figlio<QStatusBar>(w, "sBar")->currentMessage(),
                 QStringLiteral("SMS NON Inviato ---> ERRORE 42 : Rete assente"));

        // Green for the sent SMS, red for the refused one, across every column; others untouched.
        QCOMPARE(sfondo(w, 2).value<QColor>(), QColor(0, 255, 0));
        QCOMPARE(sfondo(w, 2, 3).value<QColor>(), QColor(0, 255, 0));
        QCOMPARE(sfondo(w, 4).value<QColor>(), QColor(255, 0, 0));
        QVERIFY(!sfondo(w, 1).isValid());
        QVERIFY(!figlio<QPushButton>(w, "cmdInvia")->isHidden());
        QVERIFY(figlio<QPushButton>(w, "cmdAnnullaInvio")->isHidden());
        QVERIFY(lista(w)->isEnabled());

        // A new opening shows the colours by row position.
        frmInvioSMS di_nuovo;
        QCOMPARE(sfondo(di_nuovo, 2).value<QColor>(), QColor(0, 255, 0));
        QCOMPARE(sfondo(di_nuovo, 4).value<QColor>(), QColor(255, 0, 0));
    }

    void rispostaNoNonInvia()
    {
        AmbienteTest env;
        evento({{1, "+391"}});
        frmInvioSMS w;
        figlio<QComboBox>(w, "cboDevice")->setCurrentIndex(1);
        spunta(w, {1});
        figlio<QPushButton>(w, "cmdInvia")->click(); // unscripted: No
        QVERIFY(canale->invii.isEmpty());
        QCOMPARE(env.messaggi.boxes.size(), 1);
        QVERIFY(figlio<QPushButton>(w, "cmdAnnullaInvio")->isHidden());
        QVERIFY(figlio<QComboBox>(w, "cboDevice")->isEnabled());
    }

    // Cancelling during the third of five: the third is finished, the others are not tried.
    void annullaInvio_data()
    {
        QTest::addColumn<bool>("chiudendo");
        QTest::newRow("Annulla Invio") << false;
        QTest::newRow("chiusura della finestra") << true;
    }
    void annullaInvio()
    {
        QFETCH(bool, chiudendo);
        AmbienteTest env;
        evento({{1, "+391"}, {2, "+392"}, {3, "+393"}, {4, "+394"}, {5, "+395"}});
        frmInvioSMS w;
        w.show();
        QVERIFY(figlio<QPushButton>(w, "cmdInvia")->isVisible());
        canale->durante = [&](int n) {
            if (n != 3) return;
            QVERIFY(figlio<QPushButton>(w, "cmdAnnullaInvio")->isVisible());
            if (chiudendo)
                w.reject();
            else
                figlio<QPushButton>(w, "cmdAnnullaInvio")->click();
        };
        figlio<QComboBox>(w, "cboDevice")->setCurrentIndex(0);
        figlio<QPushButton>(w, "cmdSelezionaTutti")->click();
        env.messaggi.rispondi(Risposta::Si);
        figlio<QPushButton>(w, "cmdInvia")->click();

        QCOMPARE(canale->invii.size(), 3);
        const auto n = env.messaggi.boxes.size();
        QCOMPARE(env.messaggi.boxes[n - 2].testo, QStringLiteral("Invio Interrotto dall'Utente"));
        QCOMPARE(env.messaggi.boxes[n - 2].titolo, QStringLiteral("Operazione Annullata"));
        QCOMPARE(env.messaggi.boxes[n - 1].testo, QStringLiteral("Sono Stai Inviati Correttamente 3 su 5"));
        QCOMPARE(w.isVisible(), !chiudendo);
    }

    // While the publication runs, its steps paint the window whole, not its label alone (the rest
    // of it would stay an empty frame): the stop button is drawn while the first step is named.
    void finestraDipintaDurantePubblicazione()
    {
        AmbienteTest env;
        evento({{1, "+391"}, {2, "+392"}});
        const QString sito = env.percorso("sito");
        QDir().mkpath(sito);
        frmPubblicazione finestra;
        finestra.CartellaPubblicazione = sito;
        struct Dipinti : QObject {
            QLabel *stato = nullptr;
            QStringList passi;
            bool eventFilter(QObject *, QEvent *e) override
            {
                if (e->type() == QEvent::Paint && !stato->text().isEmpty() && !passi.contains(stato->text()))
                    passi << stato->text();
                return false;
            }
        } dipinti;
        dipinti.stato = figlio<QLabel>(finestra, "lblStato");
        figlio<QPushButton>(finestra, "cmdAnnulla")->installEventFilter(&dipinti);
        finestra.exec();
        QCOMPARE(env.messaggi.boxes.value(0).titolo, QStringLiteral("Pubblicazione OK"));
        QVERIFY2(dipinti.passi.value(0) == QStringLiteral("Creazione Pagina Iniziale"), qPrintable(dipinti.passi.join('|')));
    }

    void comandoPubblicazione()
    {
        AmbienteTest env;
        PubblicaManifestazioneCorrente(nullptr);
        QCOMPARE(env.messaggi.ultimo().titolo, QStringLiteral("Impossibile Pubblicare la Manifestazione"));
        QCOMPARE(env.messaggi.ultimo().testo, QStringLiteral("Nessuna Manifestazione Attiva"));

        evento({{1, "+391"}});
        const QString sito = env.percorso("sito");
        QDir().mkpath(sito);
        QStringList scelte{sito + "/indice.htm", sito + "/START.HTM"};
        QStringList proposti;
        ImpostaSceltaFileSalvataggio([&](QWidget *, const QString &titolo, const QString &proposto) {
            [&] { QCOMPARE(titolo, QStringLiteral("Pubblicazione Manifestazione")); }();
            proposti << proposto;
            return scelte.isEmpty() ? QString() : scelte.takeFirst();
        });
        env.messaggi.svuota();
        PubblicaManifestazioneCorrente(nullptr);
        QCOMPARE(env.messaggi.boxes.size(), 3);
        QCOMPARE(env.messaggi.boxes[0].testo, QStringLiteral("Non E' Consentito Cambiare il Nome del File"));
        QCOMPARE(env.messaggi.boxes[0].titolo, QStringLiteral("Impossibile Pubblicare"));
        QCOMPARE(env.messaggi.boxes[1].titolo, QStringLiteral("Pubblicazione OK"));
        QCOMPARE(env.messaggi.boxes[1].testo, QStringLiteral("Pubblicazione Effettuata Correttamente."));
        QCOMPARE(env.messaggi.boxes[2].titolo, QStringLiteral("Mostrare i Dati"));
        QVERIFY(QFile::exists(sito + "/start.htm"));
        QVERIFY(QFile::exists(sito + "/files/assoluta.htm"));
        // The dialog starts in the user's documents folder, then where the user last chose.
        QCOMPARE(proposti, (QStringList{QDir(CartellaDocumentiTarvo()).filePath("start.htm"),
                                        sito + "/start.htm"}));

        // A site already there: No leaves it alone.
        const QByteArray prima = TestoPagina(sito + "/start.htm").toLatin1();
        QFile::remove(sito + "/files/assoluta.htm");
        scelte = {sito + "/start.htm"};
        env.messaggi.svuota();
        PubblicaManifestazioneCorrente(nullptr);
        QCOMPARE(env.messaggi.boxes.size(), 1);
        QCOMPARE(env.messaggi.ultimo().titolo, QStringLiteral("Sovrascrittura Pubblicazione"));
        QCOMPARE(env.messaggi.ultimo().predefinita, Risposta::No);
        QCOMPARE(env.messaggi.ultimo().testo,
                 QStringLiteral("Nella Cartella Selezionata Esiste Gi\u00E0 Una Manifestazione "
                                "Pubblicata.\r\nSovrascrivere la Manifestazione Esistente ?"));
        QVERIFY(!QFile::exists(sito + "/files/assoluta.htm"));
        // Pages in "files" without a start page are asked about just the same.
        QVERIFY(QFile::remove(sito + "/start.htm"));
        scelte = {sito + "/start.htm"};
        env.messaggi.svuota();
        PubblicaManifestazioneCorrente(nullptr);
        QCOMPARE(env.messaggi.boxes.size(), 1);
        QCOMPARE(env.messaggi.ultimo().titolo, QStringLiteral("Sovrascrittura Pubblicazione"));
        QVERIFY(QFile::exists(sito + "/files/asi.htm"));
        QVERIFY(!QFile::exists(sito + "/start.htm"));

        // A cancelled dialog ends the command.
        env.messaggi.svuota();
        PubblicaManifestazioneCorrente(nullptr);
        QVERIFY(env.messaggi.boxes.isEmpty());
    }


    // A publication over an earlier site: once the user has answered the last closing box the
    // window goes at once. The replaced pages are deleted on another thread, which may still be
    // at work (here it is held until the window has gone), and the main thread deletes nothing
    // and waits for nothing; the pages go and Schede is written all the same.
    void fineSenzaAttesa()
    {
        AmbienteTest env;
        evento({{1, ""}, {2, ""}});
        // The cards are built on the run's own thread.
        ImpostaCostruzioneSchede([](LetturaCondivisa &lettura) {
            {
                const std::lock_guard l(cancellazioni.m);
                cancellazioni.lavoro = std::this_thread::get_id();
            }
            return CostruisciSchede(lettura, {});
        });
        const auto ripristina = qScopeGuard([] { ImpostaCostruzioneSchede({}); });
        {
            frmPubblicazione prima;
            prima.CartellaPubblicazione = env.cartella();
            prima.show();
            QTRY_VERIFY(!prima.isVisible());
        }
        AttendiPubblicazioniInCorso();
        QVERIFY(QFile::exists(env.percorso("files/1.htm")));
        db::esegui("DELETE FROM Schede");

        BoxOsservate osservate;
        osservate.registro = &env.messaggi;
        ImpostaBackendMessaggi(&osservate);
        const auto registro = qScopeGuard([&] { ImpostaBackendMessaggi(&env.messaggi); });
        {
            const std::lock_guard l(cancellazioni.m);
            cancellazioni.principale = std::this_thread::get_id();
            cancellazioni.trattieni = true;
        }
        const auto libera = qScopeGuard([] {
            const std::lock_guard l(cancellazioni.m);
            cancellazioni.trattieni = cancellazioni.dopoUltimaBox = false;
            cancellazioni.finestraChiusa = true;
            cancellazioni.cv.notify_all();
        });
        frmPubblicazione w;
        w.CartellaPubblicazione = env.cartella();
        w.show();
        QTRY_VERIFY(!w.isVisible());
        {
            const std::lock_guard l(cancellazioni.m);
            QVERIFY(cancellazioni.dopoUltimaBox);
            cancellazioni.finestraChiusa = true;
            cancellazioni.cv.notify_all();
        }
        AttendiPubblicazioniInCorso();
        const std::lock_guard l(cancellazioni.m);
        QCOMPARE(cancellazioni.sulPrincipale, QList<QByteArray>());
        QVERIFY(!cancellazioni.attesaVana);
        QVERIFY(cancellazioni.altrove > 0);
        QVERIFY(QDir(env.cartella()).entryList({".pubblicazione-*"}, QDir::Hidden | QDir::Dirs).isEmpty());
        QCOMPARE(db::valore("SELECT count(*) FROM Schede").toInt(), 2);
        QCOMPARE(env.messaggi.boxes.constLast().titolo, QStringLiteral("Mostrare i Dati"));
    }

    // "Arresta Esportazione" confirmed while the score cards are being built: the command ends
    // while that build is still at work (held here until the window's command has returned, or
    // for 10 s in vain), and the run, left to end by itself, shows no box (its build refuses, as
    // one cut short may) and moves nothing: the earlier site stays as it was, byte for byte.
    void arrestoSenzaAttendereLaCostruzione()
    {
        using namespace std::chrono_literals;
        AmbienteTest env;
        evento({{1, ""}, {2, ""}});
        const QString sito = env.percorso("sito");
        QVERIFY(QDir().mkpath(sito));
        {
            Pubblicazione prima(sito, {});
            QVERIFY(prima.esegui());
        }
        AttendiPubblicazioniInCorso();
        const QMap<QString, QByteArray> vecchio = istantanea(sito);
        QVERIFY(vecchio.contains("files/assoluta.htm"));
        struct {
            std::mutex m;
            std::condition_variable cv;
            bool inCostruzione = false, comandoFinito = false, attesaVana = false;
        } costruzione;
        ImpostaCostruzioneSchede([&](LetturaCondivisa &) -> std::shared_ptr<const SchedeCostruite> {
            std::unique_lock l(costruzione.m);
            costruzione.inCostruzione = true;
            if (!costruzione.cv.wait_for(l, 10s, [&] { return costruzione.comandoFinito; }))
                costruzione.attesaVana = true;
            l.unlock();
            Messaggio(Icona::Esclamazione, QStringLiteral("Impossibile Generare la Classifica"),
                      QStringLiteral("Costruzione Interrotta"));
            return nullptr;
        });
        const auto ripristina = qScopeGuard([&] {
            ImpostaCostruzioneSchede({});
            const std::lock_guard l(costruzione.m);
            costruzione.comandoFinito = true;
            costruzione.cv.notify_all();
        });
        env.messaggi.svuota();
        frmPubblicazione w;
        w.CartellaPubblicazione = sito;
        // The click as the user makes it, once the cards' build is under way; the question that
        // follows answered Yes.
        QTimer sonda;
        sonda.setInterval(5);
        QObject::connect(&sonda, &QTimer::timeout, [&] {
            {
                const std::lock_guard l(costruzione.m);
                if (!costruzione.inCostruzione) return;
            }
            sonda.stop();
            env.messaggi.rispondi(Risposta::Si);
            QTest::mouseClick(figlio<QPushButton>(w, "cmdAnnulla"), Qt::LeftButton);
        });
        sonda.start();
        w.exec();
        {
            const std::lock_guard l(costruzione.m);
            QVERIFY(costruzione.inCostruzione);
            QVERIFY2(!costruzione.attesaVana, "the stop waited for the build");
            costruzione.comandoFinito = true;
            costruzione.cv.notify_all();
        }
        QVERIFY(!w.isVisible());
        // The run ends by itself: a box it asked for meanwhile would be shown here.
        QTRY_VERIFY_WITH_TIMEOUT(!ScrittureAParteInCorso(), 20000);
        AttendiPubblicazioniInCorso();
        QStringList titoli;
        for (const Box &b : std::as_const(env.messaggi.boxes)) titoli << b.titolo;
        QCOMPARE(titoli, QStringList{QStringLiteral("Richiesta Interruzione")});
        QCOMPARE(istantanea(sito), vecchio);
    }

    // Only the run's own end closes the window.
    void finestraPubblicazioneNonSiChiude()
    {
        AmbienteTest env;
        evento({{1, ""}});
        frmPubblicazione w;
        w.CartellaPubblicazione = env.cartella();
        w.show();
        w.reject();
        QVERIFY(w.isVisible());
        QTRY_VERIFY(!w.isVisible());
        QCOMPARE(env.messaggi.boxes.constFirst().titolo, QStringLiteral("Pubblicazione OK"));
        QVERIFY(QFile::exists(env.percorso("start.htm")));
    }
};

TARVO_TEST_MAIN(TestFinestrePubblicazione)
#include "tst_finestre_pubblicazione.moc"
