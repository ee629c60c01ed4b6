#pragma once
// A pseudo-terminal pair for the device simulators: the program opens the slave side through
// its ordinary serial-port path, the simulator reads and writes the master side. Everything
// runs on the test's event loop, like the program's own port handling.

#include <QByteArray>
#include <QObject>
#include <QString>

class QSocketNotifier;

class PseudoTerminale : public QObject {
    Q_OBJECT
public:
    explicit PseudoTerminale(QObject *parent = nullptr);
    ~PseudoTerminale() override;

    // The slave device (/dev/pts/N) to give the program.
    QString percorso() const { return percorso_; }
    void scrivi(const QByteArray &dati);
    // How the program has set the line up, as "9600 8N1"; flow control adds " RTS/CTS" or
    // " XON/XOFF".
    QString modo() const;
    // Pulls the cable out: the master side goes for good, and the program's side of the line
    // fails on its next read. Nothing may be written afterwards.
    void stacca();
    // Everything the program has sent so far.
    QByteArray ricevuto;

signals:
    void ricevuti(const QByteArray &dati);

private:
    void leggi();

    int master_ = -1;
    // Kept open so that the master never sees a hang-up while the program closes and reopens
    // its side between the steps of a protocol.
    int slave_ = -1;
    QString percorso_;
    QSocketNotifier *notifica_ = nullptr;
};
