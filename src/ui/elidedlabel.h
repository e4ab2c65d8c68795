#pragma once

#include <QLabel>
#include <QToolButton>

namespace dw::ui {

// A label whose text, when longer than the label, ends in "…" instead of being cut off or widening
// the window: one line, or with word wrap the lines that fit, the last of them ending in "…". text()
// keeps the whole text, which the tooltip shows while it is shortened.
class ElidedLabel : public QLabel
{
    Q_OBJECT
public:
    explicit ElidedLabel(QWidget *parent = nullptr);

    QSize minimumSizeHint() const override;
    // The text as drawn now, its lines joined by "\n".
    QString shownText() const;
    bool isShortened() const;

protected:
    void paintEvent(QPaintEvent *event) override;
    bool event(QEvent *event) override;

private:
    QString layOut(bool *shortened) const;
};

// A one-line label whose font is taken down, a pixel at a time, until its text fits: a short text in
// a narrow place (the side bar's month) that must show whole in a wide screen font too.
class FittedLabel final : public QLabel
{
    Q_OBJECT
public:
    explicit FittedLabel(QWidget *parent = nullptr);

    // The font the text is drawn in now.
    QFont fittedFont() const;

protected:
    void paintEvent(QPaintEvent *event) override;
};

// A schedule's link: underlined, a hand cursor, and a left click reports itself.
class LinkLabel final : public ElidedLabel
{
    Q_OBJECT
public:
    explicit LinkLabel(QWidget *parent = nullptr);

Q_SIGNALS:
    void clicked();

protected:
    void mouseReleaseEvent(QMouseEvent *event) override;
};

// A button whose caption, when longer than the button, ends in "…" (a user's name on the strip); the
// whole caption is its tooltip then, and its accessible name always.
class ElidedToolButton final : public QToolButton
{
    Q_OBJECT
public:
    explicit ElidedToolButton(QWidget *parent = nullptr);

    void setWholeText(const QString &text);
    QString wholeText() const { return m_whole; }
    bool isShortened() const { return text() != m_whole; }

protected:
    void resizeEvent(QResizeEvent *event) override;
    void changeEvent(QEvent *event) override;

private:
    void fit();

    QString m_whole;
};

} // namespace dw::ui
