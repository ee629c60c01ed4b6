/*
 * Runs a clock that is set once from a printed line and then kept by counting timer ticks in
 * orario_. sincronizza opens both lines and waits; leggi collects bytes until a line gives a time,
 * lets the printer go and starts the timer; scatta then advances, sends and announces the time.
 * Every way out stops the timer before releasing the lines.
 */
#include "timing/orologio_tabellone.h"

#include "timing/record_cronometro.h"
#include "timing/tabellone.h"

namespace {

// Interval and step must describe the same span, 1000 ms being 100 hundredths, or the clock runs
// fast or slow. The last two numbers cut the time text: format 2 skips the tens of hours and ends
// on the tenths, format 3 skips the hours.
constexpr FormatoOrologio Formati[FormatiOrologio] = {
    {1000, 100, 0, 8},
    {100, 10, 1, 9},
    {10, 1, 3, 8},
};

} // namespace

const FormatoOrologio &FormatoOrologioN(int formato)
{
    return Formati[formato >= 1 && formato <= FormatiOrologio ? formato - 1 : 0];
}

QString TestoOrologio(Centesimi orario, int formato)
{
    const FormatoOrologio &f = FormatoOrologioN(formato);
    return CentesimiInOrario(orario).mid(f.inizio, f.lunghezza);
}

QString TabelloneOrologio(const QString &mostrato)
{
    QString testo = mostrato;
    return testo.replace(u':', u'.');
}

bool ProvaLinea(const ApriLinea &apri, ErroreLinea &errore)
{
    const std::unique_ptr<QIODevice> linea = apri(errore);
    if (!linea) return false;
    linea->close();
    return true;
}

OrologioTabellone::OrologioTabellone(QObject *parent) : QObject(parent)
{
    connect(&timer_, &QTimer::timeout, this, &OrologioTabellone::scatta);
    impostaFormato(1);
}

OrologioTabellone::~OrologioTabellone()
{
    timer_.stop();
    chiudiLinee();
}

void OrologioTabellone::impostaFormato(int formato)
{
    formato_ = formato >= 1 && formato <= FormatiOrologio ? formato : 1;
    // Qt applies a new interval to a running timer at once, so step and pace change together.
    timer_.setInterval(FormatoOrologioN(formato_).intervalloMs);
}

bool OrologioTabellone::sincronizza(const ApriLinea &cronometro, const ApriLinea &tabellone)
{
    // Lines left from an earlier run are closed first, so that the same ports can be opened again.
    annulla();
    ErroreLinea errore;
    std::unique_ptr<QIODevice> tag = cronometro(errore);
    // The scoreboard is tried only once the printer's line is open, so errore tells of the first
    // failure. If this one fails, the unique_ptr closes the printer's line on return.
    std::unique_ptr<QIODevice> tab = tag ? tabellone(errore) : nullptr;
    if (!tag || !tab) {
        MostraErroreLinea(errore);
        return false;
    }
    tag->setParent(this);
    tab->setParent(this);
    cronometro_ = tag.release();
    tabellone_ = tab.release();
    // A scoreboard never answers: whatever comes on its line is thrown away.
    connect(tabellone_, &QIODevice::readyRead, tabellone_, [t = tabellone_] { t->readAll(); });
    connect(cronometro_, &QIODevice::readyRead, this, &OrologioTabellone::leggi);
    stato_ = Stato::Attesa;
    return true;
}

void OrologioTabellone::annulla()
{
    timer_.stop();
    chiudiLinee();
    stato_ = Stato::Impostazione;
}

void OrologioTabellone::chiudi()
{
    timer_.stop();
    if (tabellone_) {
        ErroreLinea errore;
        PulisciTabellone(*tabellone_, errore);
    }
    chiudiLinee();
    stato_ = Stato::Impostazione;
}

void OrologioTabellone::leggi()
{
    if (!cronometro_) return;
    buffer_ += cronometro_->readAll();
    // A printed line may arrive in several pieces; they pile up in buffer_ until the data end with
    // a CR. If several lines came together, the first is read and the rest are dropped.
    if (!buffer_.endsWith('\r')) return;
    const QString orario = OrarioDaRiga(buffer_.left(buffer_.indexOf('\r') + 1),
                                        ModelloCronometro::CP520);
    buffer_.clear();
    // A line that carries no time of day sets nothing: the window keeps waiting.
    if (!OrarioDelGiorno(orario, ConCentesimi::Si)) return;
    orario_ = OrarioInCentesimi(orario);
    // One good line is enough: with the printer's line released, later prints cannot move the
    // running clock.
    RilasciaLinea(cronometro_);
    stato_ = Stato::InCorso;
    timer_.start();
    emit sincronizzato();
}

void OrologioTabellone::scatta()
{
    orario_ += FormatoOrologioN(formato_).passo;
    const QString testo = TestoOrologio(orario_, formato_);
    if (tabellone_) {
        ErroreLinea errore;
        // The outcome is not looked at, so a failed write neither stops the count nor holds back
        // mostrato.
        ScriviTabellone(*tabellone_, TabelloneOrologio(testo), errore);
    }
    emit mostrato(testo);
}

void OrologioTabellone::chiudiLinee()
{
    RilasciaLinea(cronometro_);
    RilasciaLinea(tabellone_);
}
