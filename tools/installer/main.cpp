#include "messageservice.h"
#include "odbc_setup.h"
#include "toolapp.h"

int main(int argc, char** argv) {
    QApplication app(argc, argv);
    QTranslator qtTexts;
    kolva::deploy::setUpToolApplication(app, qtTexts, QStringLiteral("installer"));
    kolva::ui::install(nullptr);
    kolva::Tkolva_odbc_setupForm form;
    form.show();
    return QApplication::exec();
}
