#include "chg_ip.h"
#include "messageservice.h"
#include "toolapp.h"

int main(int argc, char** argv) {
    QApplication app(argc, argv);
    QTranslator qtTexts;
    kolva::deploy::setUpToolApplication(app, qtTexts, QStringLiteral("setaddr"));
    kolva::ui::install(nullptr);
    kolva::Tchg_ipForm form;
    form.show();
    return QApplication::exec();
}
