#include "app/sottosistemi.h"
#include "shell/programma.h"

#include <QApplication>

int main(int argc, char *argv[])
{
    QApplication app(argc, argv);
    PreparaApplicazione();
    RegistraSottosistemi();
    return AvviaTarvo();
}
