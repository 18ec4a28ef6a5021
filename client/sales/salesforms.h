#pragma once
#include "docwindow.h"

namespace kolva {

// 销售单, its description being showKind().
class TshowForm : public DocumentWindow {
    Q_OBJECT
public:
    explicit TshowForm(QWidget* parent = nullptr);
};

// 销售订单, its description being reshowKind().
class TreshowForm : public DocumentWindow {
    Q_OBJECT
public:
    explicit TreshowForm(QWidget* parent = nullptr);
};

namespace sales {
void registerWindows();
}

} // namespace kolva
