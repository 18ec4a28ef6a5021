/*
 * Builds the product title and the document signer line from the "signer" setting.
 */
#include "printlabels.h"
#include "settings.h"

namespace kolva {

namespace {
const auto kSignerKey = QStringLiteral("signer");
const auto kSignerLabel = QStringLiteral("制单单位：");
} // namespace

QString get_software_name() { return QStringLiteral("-Orvik图书进销存"); }

// No separator is inserted between the two parts, so an empty setting leaves only the label.
QString get_print_label(const Settings& settings) { return kSignerLabel + get_print_label1(settings); }

QString get_print_label1(const Settings& settings) { return settings.value(kSignerKey).trimmed(); }

// Settings::load() runs on every call.
QString get_print_label() { return get_print_label(Settings::load()); }

QString get_print_label1() { return get_print_label1(Settings::load()); }

} // namespace kolva
