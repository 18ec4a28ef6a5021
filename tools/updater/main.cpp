#include "messageservice.h"
#include "toolapp.h"
#include "update1.h"

int main(int argc, char** argv) {
    QApplication app(argc, argv);
    QTranslator qtTexts;
    kolva::deploy::setUpToolApplication(app, qtTexts, QStringLiteral("updater"));
    kolva::ui::install(nullptr);
    kolva::Tupdate1Form form;
    form.show();
    return QApplication::exec();
}
