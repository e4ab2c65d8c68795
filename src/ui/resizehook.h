#pragma once

#include <QObject>

#include <functional>

class QWidget;

namespace dw::ui {

// Runs `onResize` after every resize of `watched`, for controls placed by hand inside it. The hook
// lives as long as `owner`.
void onResize(QWidget *watched, QObject *owner, std::function<void()> onResize);

} // namespace dw::ui
