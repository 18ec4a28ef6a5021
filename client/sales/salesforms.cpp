#include "salesforms.h"
#include "commands.h"
#include "saleskinds.h"

namespace kolva {

TshowForm::TshowForm(QWidget* parent) : DocumentWindow(showKind(), parent) { setUp(); }

TreshowForm::TreshowForm(QWidget* parent) : DocumentWindow(reshowKind(), parent) { setUp(); }

namespace sales {
void registerWindows() {
    registerWindow(QStringLiteral("TshowForm"), [](QWidget* p) { return new TshowForm(p); });
    registerWindow(QStringLiteral("TreshowForm"), [](QWidget* p) { return new TreshowForm(p); });
}
} // namespace sales

} // namespace kolva
