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

// 销售退货单, its description being toxfKind().
class TtoxfForm : public DocumentWindow {
    Q_OBJECT
public:
    explicit TtoxfForm(QWidget* parent = nullptr);
};

// 现款销售单, its description being showXkKind().
class Tshow_xkForm : public DocumentWindow {
    Q_OBJECT
public:
    explicit Tshow_xkForm(QWidget* parent = nullptr);
};

namespace sales {
void registerWindows();
}

} // namespace kolva
