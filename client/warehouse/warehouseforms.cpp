/*
 * Gives each of the five warehouse document windows its description and registers a factory for
 * each under its class name. Each constructor passes its kind to DocumentWindow before calling
 * setUp().
 */
#include "warehouseforms.h"
#include "commands.h"
#include "warehousekinds.h"

namespace kolva {

Toutform::Toutform(QWidget* parent) : DocumentWindow(outKind(), parent) { setUp(); }

TbadForm::TbadForm(QWidget* parent) : DocumentWindow(badKind(), parent) { setUp(); }

Tchgform::Tchgform(QWidget* parent) : DocumentWindow(chgKind(), parent) { setUp(); }

TloanForm::TloanForm(QWidget* parent) : DocumentWindow(loanKind(), parent) { setUp(); }

TcheckForm::TcheckForm(QWidget* parent) : DocumentWindow(checkKind(), parent) { setUp(); }

namespace warehouse {
// Each factory creates a new window on the given parent every time it is called. The registered
// strings are spelled exactly like the class names.
void registerWindows() {
    registerWindow(QStringLiteral("Toutform"), [](QWidget* p) { return new Toutform(p); });
    registerWindow(QStringLiteral("TbadForm"), [](QWidget* p) { return new TbadForm(p); });
    registerWindow(QStringLiteral("Tchgform"), [](QWidget* p) { return new Tchgform(p); });
    registerWindow(QStringLiteral("TloanForm"), [](QWidget* p) { return new TloanForm(p); });
    registerWindow(QStringLiteral("TcheckForm"), [](QWidget* p) { return new TcheckForm(p); });
}
} // namespace warehouse

} // namespace kolva
