#pragma once
#include <QString>

namespace kolva {

// How logic tells the operator something or asks for a yes/no. The window layer installs the real
// message boxes; tests install a recorder; without either, texts go to standard error.
class Messages {
public:
    virtual ~Messages() = default;
    // A one-line message box (OK only).
    virtual void inform(const QString& text, const QString& caption = {}) = 0;
    // An OK/Cancel question; true for OK.
    virtual bool confirm(const QString& text, const QString& caption = QStringLiteral("操作提示")) = 0;
};

// The installed service (never null).
Messages& messages();
// Installs a service; nullptr restores the standard-error fallback. The caller keeps ownership.
void setMessages(Messages* service);

} // namespace kolva
