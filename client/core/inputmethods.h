#pragma once
#include <QStringList>

namespace kolva::inputmethods {

// The input methods this desktop offers (Fcitx 5 profile, IBus preloaded engines), each once.
QStringList installed();
// Switches the keyboard to name when it is one of installed(); other names change nothing.
void activate(const QString& name);

} // namespace kolva::inputmethods
