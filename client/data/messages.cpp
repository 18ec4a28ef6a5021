/*
 * Keeps one process-wide message service as a pointer that starts at a standard-error fallback;
 * messages() dereferences it and setMessages swaps it, reverting to the fallback on nullptr.
 */
#include "messages.h"

#include <cstdio>

namespace kolva {

namespace {
// Headless fallback: prints and refuses every question.
class StderrMessages final : public Messages {
public:
    void inform(const QString& text, const QString& caption) override {
        const QString line = caption.isEmpty() ? text : caption + QStringLiteral(": ") + text;
        std::fprintf(stderr, "%s\n", line.toLocal8Bit().constData());
    }
    // Prints the question and answers false, so a run without a window takes the Cancel path.
    bool confirm(const QString& text, const QString& caption) override {
        inform(text, caption);
        return false;
    }
};

StderrMessages fallback;
Messages* current = &fallback;
} // namespace

Messages& messages() { return *current; }

void setMessages(Messages* service) { current = service ? service : &fallback; }

} // namespace kolva
