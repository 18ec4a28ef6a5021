#pragma once
#include <QString>

namespace kolva {

class Settings;

// The product title that window captions end with.
QString get_software_name();

// The signer line printed at the foot of documents: the setting "signer" after a leading label;
// without a setting, the label alone.
QString get_print_label(const Settings& settings);
// The signer line without a label; empty without a setting.
QString get_print_label1(const Settings& settings);

// As above with the settings file (FileError when it cannot be read).
QString get_print_label();
QString get_print_label1();

} // namespace kolva
