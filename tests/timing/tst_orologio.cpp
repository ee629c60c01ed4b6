#include "support/ambiente.h"
class T : public QObject { Q_OBJECT };
TARVO_TEST_MAIN(T)
#include "tst_orologio.moc"
