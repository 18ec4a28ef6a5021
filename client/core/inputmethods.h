#pragma once
#include <QStringList>

namespace kolva::inputmethods {

// The input methods this desktop offers (Fcitx 5 profile, IBus preloaded engines), each once.
QStringList installed();
// The entry meaning "whatever input method the desktop has on": choosing it switches nothing.
QString desktopDefault();
// Switches the keyboard to name when it is one of installed(); other names change nothing.
void activate(const QString& name);

} // namespace kolva::inputmethods
