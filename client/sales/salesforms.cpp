/*
 * Gives each of the four sales windows its document description by passing the matching kind to
 * DocumentWindow and then calling setUp(), and makes them creatable by class name through
 * registerWindows().
 */
#include "salesforms.h"
#include "commands.h"
#include "returnkinds.h"
#include "saleskinds.h"
#include "tillform.h"

namespace kolva {

TshowForm::TshowForm(QWidget* parent) : DocumentWindow(showKind(), parent) { setUp(); }

TreshowForm::TreshowForm(QWidget* parent) : DocumentWindow(reshowKind(), parent) { setUp(); }

TtoxfForm::TtoxfForm(QWidget* parent) : DocumentWindow(toxfKind(), parent) { setUp(); }

Tshow_xkForm::Tshow_xkForm(QWidget* parent) : DocumentWindow(showXkKind(), parent) { setUp(); }

namespace sales {
// Each name string equals its class name, so a window looked up by that name is built with the
// caller as parent; registerTill() adds the retail till the same way.
void registerWindows() {
    registerWindow(QStringLiteral("TshowForm"), [](QWidget* p) { return new TshowForm(p); });
    registerWindow(QStringLiteral("TreshowForm"), [](QWidget* p) { return new TreshowForm(p); });
    registerWindow(QStringLiteral("TtoxfForm"), [](QWidget* p) { return new TtoxfForm(p); });
    registerWindow(QStringLiteral("Tshow_xkForm"), [](QWidget* p) { return new Tshow_xkForm(p); });
    registerTill();
}
} // namespace sales

} // namespace kolva
