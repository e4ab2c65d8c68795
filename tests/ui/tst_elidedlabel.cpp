#include "ui/elidedlabel.h"

#include <QTest>

using namespace Qt::StringLiterals;

// A day's names in the date panel: the lines the label holds, the last ending in "…". What is shown
// depends only on the start of the text, however long the rest is.
class ElidedLabelTest : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void shown_data();
    void shown();
};

namespace {
QString names(int count)
{
    QStringList list;
    for (int i = 0; i < count; ++i)
        list.append(u"일정 %1"_s.arg(i + 1));
    return list.join(u", "_s);
}
} // namespace

void ElidedLabelTest::shown_data()
{
    QTest::addColumn<bool>("wrap");
    QTest::addColumn<QSize>("size");
    QTest::addColumn<QString>("text");
    QTest::addColumn<bool>("shortened");

    for (const bool wrap : {true, false}) {
        const char *how = wrap ? "wrapped" : "one line";
        QTest::addRow("%s, fits", how) << wrap << QSize(400, 34) << u"일정 1"_s << false;
        QTest::addRow("%s, 20 names", how) << wrap << QSize(200, 34) << names(20) << true;
        QTest::addRow("%s, 2000 names", how) << wrap << QSize(200, 34) << names(2000) << true;
        QTest::addRow("%s, 2000 names, tall", how) << wrap << QSize(200, 400) << names(2000) << true;
        QTest::addRow("%s, no room", how) << wrap << QSize(0, 34) << names(3) << true;
        QTest::addRow("%s, one long word", how) << wrap << QSize(120, 34) << QString(5000, u'가') << true;
    }
}

void ElidedLabelTest::shown()
{
    QFETCH(bool, wrap);
    QFETCH(QSize, size);
    QFETCH(QString, text);
    QFETCH(bool, shortened);

    dw::ui::ElidedLabel label;
    label.setWordWrap(wrap);
    label.resize(size);
    label.setText(text);
    const QString shown = label.shownText();
    QCOMPARE(label.isShortened(), shortened);
    QCOMPARE(shown.endsWith(u'…'), shortened && size.width() > 0);
    if (!shortened)
        QCOMPARE(shown, text);

    // The same start with a much longer rest shows the same; a text cut to what is shown is not.
    dw::ui::ElidedLabel longer;
    longer.setWordWrap(wrap);
    longer.resize(size);
    longer.setText(text + u", "_s + names(5000));
    QCOMPARE(longer.isShortened(), true);
    if (shortened)
        QCOMPARE(longer.shownText(), shown);
    const QStringList lines = shown.split(u'\n');
    const int capacity =
        wrap ? qMax(1, (size.height() - label.fontMetrics().height()) / label.fontMetrics().lineSpacing() + 1) : 1;
    QVERIFY(lines.size() <= capacity);
    for (const QString &line : lines)
        QVERIFY2(label.fontMetrics().horizontalAdvance(line)
                     <= qMax(size.width(), label.fontMetrics().horizontalAdvance(u"…"_s)),
                 qPrintable(line));
}

QTEST_MAIN(ElidedLabelTest)
#include "tst_elidedlabel.moc"
