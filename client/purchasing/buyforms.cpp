/*
 * Defines the purchase order and purchase return windows, each a DocumentWindow built from its
 * kind and then set up, and registers both under their class names.
 */
#include "buyforms.h"
#include "buykinds.h"
#include "commands.h"

namespace kolva {

Tbuy1Form::Tbuy1Form(QWidget* parent) : DocumentWindow(buy1Kind(), parent) { setUp(); }

TtogfForm::TtogfForm(QWidget* parent) : DocumentWindow(togfKind(), parent) { setUp(); }

namespace purchasing {
void registerBuyWindows() {
    registerWindow(QStringLiteral("Tbuy1Form"), [](QWidget* p) { return new Tbuy1Form(p); });
    registerWindow(QStringLiteral("TtogfForm"), [](QWidget* p) { return new TtogfForm(p); });
}
} // namespace purchasing

} // namespace kolva
