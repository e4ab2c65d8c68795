/*
 * The memo pad's rich text editor, driven through its toolbar as a user would. Each test builds an
 * Editor (toolbar, RichTextEdit and the controller attached to both), fills it by loading RTF,
 * typing or pasting, clicks named toolbar controls, and checks the document through describe, its
 * plain text, or RTF written and read back. Message boxes, URL opening and file dialogs go to
 * lambdas that record each request and answer from the Editor's answer and dialogPath fields, so a
 * test sets those before the click that reaches them.
 */
#include <QApplication>
#include <QClipboard>
#include <QDoubleSpinBox>
#include <QFontComboBox>
#include <QTemporaryDir>
#include <QTest>
#include <QTextBlock>
#include <QTextEdit>
#include <QTextList>
#include <QToolButton>
#include <QVBoxLayout>

#include "core/richtext/rtfreader.h"
#include "core/richtext/rtfwriter.h"
#include "core/text/codec.h"
#include "richtextcheck.h"
#include "ui/RichEditClass.h"
#include "ui/filedialogs.h"
#include "ui/messages.h"
#include "ui/richtextedit.h"
#include "ui/urlopener.h"

using dw::test::describe;
using namespace Qt::StringLiterals;

namespace {

// The memo pad's editor with its toolbar and controller, and the seams answered by the test.
struct Editor
{
    // Declared first, so it is built before and destroyed after the other members; the toolbar and
    // edit are created as its children and go with it.
    QWidget owner;
    QTextEdit *edit = nullptr;
    QWidget *toolbar = nullptr;
    std::unique_ptr<RichEditClass> controller;
    // asked holds the text of each Question box, errors the text of every other box, opened each
    // URL handed to the opener; tests compare these to see what the editor requested.
    QStringList asked;
    QStringList errors;
    QList<QUrl> opened;
    QMessageBox::StandardButton answer = QMessageBox::Yes;
    // Every file dialog returns this path, open or save alike; the tests use an empty path for a
    // cancelled dialog.
    QString dialogPath;
    QStringList dialogFilters;

    explicit Editor(RichEditClass::ToolbarNames names = RichEditClass::ToolbarNames::Memo)
    {
        // Toolbar above the editor. The toolbar must exist before attach, which receives it along
        // with the edit.
        auto *layout = new QVBoxLayout(&owner);
        toolbar = RichEditClass::createToolbar(&owner, names);
        edit = new RichTextEdit(&owner);
        edit->setObjectName(QStringLiteral("RichEdit4"));
        // Ten points here is why the size box starts at 10 in toolbarHasTheNamedControls.
        edit->setFont(QFont(QStringLiteral("돋움"), 10)); // as the memo and the details editor
        layout->addWidget(toolbar);
        layout->addWidget(edit);
        owner.resize(900, 400);
        controller = RichEditClass::attach(RichEditClass::defaultHighlightColor(), &owner, edit, toolbar);
        // The handlers capture this, so they must be cleared before the Editor goes; the
        // destructor does that. Only Question icons are answered with the test's chosen button;
        // any other icon is counted as an error and answered Ok.
        dw::ui::setMessageHandler([this](QMessageBox::Icon icon, const QString &text, QMessageBox::StandardButtons) {
            if (icon == QMessageBox::Question) {
                asked << text;
                return answer;
            }
            errors << text;
            return QMessageBox::Ok;
        });
        dw::ui::setUrlOpener([this](const QUrl &url) {
            opened << url;
            return true;
        });
        // The first argument is ignored; each call records its filter, so dialogFilters.last()
        // shows which kind of dialog the last click opened.
        dw::ui::setFileDialogHandler([this](bool, const QString &filter) {
            dialogFilters << filter;
            return dialogPath;
        });
    }
    ~Editor()
    {
        // The controller is released first, while the handlers still point at a live Editor, and
        // only then are the global handlers cleared.
        controller.reset();
        dw::ui::setMessageHandler({});
        dw::ui::setUrlOpener({});
        dw::ui::setFileDialogHandler({});
    }

    template<typename T = QAbstractButton>
    T *control(const char *name) const
    {
        // qFatal ends the whole run on a misspelled name instead of handing a null pointer to the
        // caller.
        T *found = toolbar->findChild<T *>(QLatin1String(name));
        if (!found)
            qFatal("no control %s", name);
        return found;
    }
    void click(const char *name) const { control(name)->click(); }
    // Whether the controller shows the control as highlighted, which is how the toolbar displays a
    // toggle's state.
    bool on(const char *name) const { return controller->isHighlighted(control(name)); }
    void load(const QByteArray &rtf) const { dw::readRichText(rtf, edit->document()); }
    // The anchor goes to from and the caret to to, so select(9, 0) covers both runs with the caret
    // at the start; tests rely on which side the caret is on.
    void select(int from, int to) const
    {
        QTextCursor cursor(edit->document());
        cursor.setPosition(from);
        cursor.setPosition(to, QTextCursor::KeepAnchor);
        edit->setTextCursor(cursor);
    }
};

// "bold" at positions 0 to 4 in font 0 at \fs28, which is 14 points since RTF sizes are
// half-points, then "plain" at 4 to 9 in font 1 at \fs20, 10 points; select(0, 9) spans both runs.
const QByteArray kTwoRuns = "{\\rtf1{\\fonttbl{\\f0 NanumGothic;}{\\f1 NanumMyeongjo;}}"
                            "\\f0\\fs28\\b bold\\b0\\f1\\fs20 plain\\par}";

} // namespace

class TestRichEdit final : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void toolbarHasTheNamedControls();
    void caretMovesChangeToolbarNotText();
    void fontSize_data();
    void fontSize();
    void boldFollowsTheCaretSide();
    void alignment_data();
    void alignment();
    void bulletsToggle();
    void redoRedoes();
    void linkClick_data();
    void linkClick();
    void insertImageLeavesClipboard();
    void textAfterPictureStaysText_data();
    void textAfterPictureStaysText();
    void importAndExport();
    void importedTextEncoding_data();
    void importedTextEncoding();
};

void TestRichEdit::toolbarHasTheNamedControls()
{
    Editor e;
    for (const char *name :
         {"FlatButton18", "FlatButton19", "FlatButton20", "FlatButton91", "FlatButton26", "FlatButton84",
          "FlatButton85", "FlatButton86", "FlatButton24", "FlatButton21", "FlatButton22", "FlatButton23",
          "FlatButton87", "FlatButton88", "FlatButton89", "FlatButton90"})
        QVERIFY2(e.toolbar->findChild<QAbstractButton *>(QLatin1String(name)), name);
    // The size box starts at 10 because the editor's font was set to 10 points before attach.
    QVERIFY(e.toolbar->findChild<QFontComboBox *>(QStringLiteral("JvFontComboBox1")));
    QCOMPARE(e.control<QDoubleSpinBox>("JvSpinEdit1")->value(), 10.0);
    QCOMPARE(e.control("FlatButton18")->toolTip(), QStringLiteral("굵게"));
    // Embedding an object has no counterpart here.
    QVERIFY(!e.toolbar->findChild<QWidget *>(QStringLiteral("FlatButton25")));
    // A second toolbar under the same owner, built with the details editor's names, which differ
    // from the memo's.
    QWidget *details = RichEditClass::createToolbar(&e.owner, RichEditClass::ToolbarNames::Details);
    QVERIFY(details->findChild<QAbstractButton *>(QStringLiteral("FlatButton1")));
    QVERIFY(details->findChild<QAbstractButton *>(QStringLiteral("FlatButton14")));
}

// Position 2 lies inside "bold", so the toolbar shows bold, 14 and the first font; position 7 lies
// inside "plain", giving 10 and the second font. FlatButton26 is left alignment, as alignment_data
// pairs it.
void TestRichEdit::caretMovesChangeToolbarNotText()
{
    Editor e;
    e.load(kTwoRuns);
    const QString before = describe(*e.edit->document(), true);
    e.select(2, 2);
    QVERIFY(e.on("FlatButton18"));
    QCOMPARE(e.control<QDoubleSpinBox>("JvSpinEdit1")->value(), 14.0);
    QCOMPARE(e.control<QFontComboBox>("JvFontComboBox1")->currentFont().family(), QStringLiteral("NanumGothic"));
    QVERIFY(e.on("FlatButton26"));

    e.select(7, 7);
    QVERIFY(!e.on("FlatButton18"));
    QCOMPARE(e.control<QDoubleSpinBox>("JvSpinEdit1")->value(), 10.0);
    QCOMPARE(e.control<QFontComboBox>("JvFontComboBox1")->currentFont().family(), QStringLiteral("NanumMyeongjo"));
    // Moving the caret only updates the toolbar: the document describes the same and no undo step
    // was recorded.
    QCOMPARE(describe(*e.edit->document(), true), before);
    QVERIFY(!e.edit->document()->isUndoAvailable());
}

void TestRichEdit::fontSize_data()
{
    QTest::addColumn<double>("value");
    QTest::addColumn<QString>("expected");
    // Zero and 0.5 leave both runs at their loaded 14 and 10; 12.7 changes both runs, and the
    // expected string then lists no size for either.
    QTest::newRow("zero is ignored") << 0.0 << QStringLiteral("bold[b,14,F=NanumGothic]/plain[10,F=NanumMyeongjo]");
    QTest::newRow("below one point is ignored")
        << 0.5 << QStringLiteral("bold[b,14,F=NanumGothic]/plain[10,F=NanumMyeongjo]");
    QTest::newRow("fraction dropped") << 12.7 << QStringLiteral("bold[b,F=NanumGothic]/plain[F=NanumMyeongjo]");
}

void TestRichEdit::fontSize()
{
    QFETCH(double, value);
    QFETCH(QString, expected);
    Editor e;
    e.load(kTwoRuns);
    auto *size = e.control<QDoubleSpinBox>("JvSpinEdit1");
    // The box can hold what a user types into it, fractions and zero included.
    size->setDecimals(1);
    size->setMinimum(0);
    e.select(0, 9);
    // Changing the value is what applies the size, to the whole two-run selection.
    size->setValue(value);
    QCOMPARE(describe(*e.edit->document(), true), expected);
}

void TestRichEdit::boldFollowsTheCaretSide()
{
    Editor e;
    e.load(kTwoRuns);
    e.select(9, 0); // caret at the bold word, selection over both
    QVERIFY(e.on("FlatButton18"));
    // The caret side is bold, so the click removes bold from the whole selection, both runs
    // included.
    e.click("FlatButton18");
    QCOMPARE(describe(*e.edit->document()), QStringLiteral("bold[14]/plain[10]"));
    // Selects just "l" with the caret after it; that character is now plain, so the button is off
    // and the click bolds only "l", splitting the run into three.
    e.select(2, 3);
    QVERIFY(!e.on("FlatButton18"));
    e.click("FlatButton18");
    QCOMPARE(describe(*e.edit->document()), QStringLiteral("bo[14]/l[b,14]/d[14]/plain[10]"));
    QVERIFY(e.on("FlatButton18"));
}

void TestRichEdit::alignment_data()
{
    QTest::addColumn<QString>("button");
    QTest::addColumn<QString>("expected");
    // Left alignment shows no marker in describe; the others show (c), (r) and (j) before the
    // paragraph.
    QTest::newRow("left") << QStringLiteral("FlatButton26") << QStringLiteral("a");
    QTest::newRow("centre") << QStringLiteral("FlatButton84") << QStringLiteral("(c)a");
    QTest::newRow("right") << QStringLiteral("FlatButton85") << QStringLiteral("(r)a");
    QTest::newRow("justify") << QStringLiteral("FlatButton86") << QStringLiteral("(j)a");
}

void TestRichEdit::alignment()
{
    QFETCH(QString, button);
    QFETCH(QString, expected);
    Editor e;
    // The paragraph starts right-aligned, so every button, left included, has to change it.
    e.load("{\\rtf1\\qr a}");
    e.select(0, 0);
    e.click(button.toLatin1().constData());
    QCOMPARE(describe(*e.edit->document()), expected);
    // Afterwards exactly one of the four alignment buttons is on: the one just clicked.
    for (const char *name : {"FlatButton26", "FlatButton84", "FlatButton85", "FlatButton86"})
        QCOMPARE(e.on(name), button == QLatin1String(name));
}

void TestRichEdit::bulletsToggle()
{
    Editor e;
    e.load("{\\rtf1 one\\par two\\par three}");
    // Position 6 is inside "two" ("one" is 0 to 3, the break 3, "two" 4 to 7), so the first two
    // paragraphs get bullets and "three" does not.
    e.select(0, 6);
    e.click("FlatButton91");
    QCOMPARE(describe(*e.edit->document()), QStringLiteral("(disc1#0)one|(disc1#0)two|three"));
    QVERIFY(e.on("FlatButton91"));
    e.click("FlatButton91");
    QCOMPARE(describe(*e.edit->document()), QStringLiteral("one|two|three"));
    // Removing the list also takes its indent back to 0.
    QCOMPARE(e.edit->document()->begin().blockFormat().indent(), 0);
    QVERIFY(!e.on("FlatButton91"));
}

void TestRichEdit::redoRedoes()
{
    Editor e;
    e.edit->textCursor().insertText(QStringLiteral("first"));
    e.select(5, 0);
    // The selection was made with the caret at 0, after the text was typed; FlatButton87 is then
    // undo and FlatButton88 redo.
    e.click("FlatButton18");
    QCOMPARE(describe(*e.edit->document()), QStringLiteral("first[b]"));
    e.click("FlatButton87");
    QCOMPARE(describe(*e.edit->document()), QStringLiteral("first"));
    e.click("FlatButton88");
    QCOMPARE(describe(*e.edit->document()), QStringLiteral("first[b]"));
    QVERIFY(e.on("FlatButton18"));
    // A second redo with nothing left to redo leaves the document as it is.
    e.click("FlatButton88");
    QCOMPARE(describe(*e.edit->document()), QStringLiteral("first[b]"));
}

void TestRichEdit::linkClick_data()
{
    QTest::addColumn<QString>("link");
    QTest::addColumn<int>("button");
    QTest::addColumn<bool>("yes");
    QTest::addColumn<bool>("asks");
    QTest::addColumn<QString>("opens");
    QTest::addColumn<bool>("refused");
    QTest::newRow("web, yes") << QStringLiteral("http://example.com/a") << int(Qt::LeftButton) << true << true
                              << QStringLiteral("http://example.com/a") << false;
    QTest::newRow("web, no") << QStringLiteral("https://example.com/") << int(Qt::LeftButton) << false << true
                             << QString() << false;
    QTest::newRow("right button") << QStringLiteral("http://example.com/a") << int(Qt::RightButton) << true << false
                                  << QString() << false;
    QTest::newRow("mail") << QStringLiteral("mailto:kim@example.com") << int(Qt::LeftButton) << true << true
                          << QStringLiteral("mailto:kim@example.com") << false;
    QTest::newRow("www") << QStringLiteral("www.example.com") << int(Qt::LeftButton) << true << true
                         << QStringLiteral("http://www.example.com") << false;
    QTest::newRow("file path refused") << QStringLiteral("file:///etc/passwd") << int(Qt::LeftButton) << true << true
                                       << QString() << true;
    QTest::newRow("other scheme refused")
        << QStringLiteral("telnet://example.com") << int(Qt::LeftButton) << true << true << QString() << true;
}

void TestRichEdit::linkClick()
{
    QFETCH(QString, link);
    QFETCH(int, button);
    QFETCH(bool, yes);
    QFETCH(bool, asks);
    QFETCH(QString, opens);
    QFETCH(bool, refused);
    Editor e;
    e.answer = yes ? QMessageBox::Yes : QMessageBox::No;
    // Shown and exposed so the text is laid out and click points map onto characters.
    e.owner.show();
    QVERIFY(QTest::qWaitForWindowExposed(&e.owner));
    e.edit->setPlainText(QStringLiteral("보기: ") + link + QStringLiteral(". 끝"));
    QTextCursor at(e.edit->document());
    // "보기: " is four characters, so the link starts at position 4 and position 6 is inside it; 3
    // pixels right of the caret rectangle puts the click over that character.
    at.setPosition(6);
    const QPoint point = e.edit->cursorRect(at).center() + QPoint(3, 0);
    QTest::mouseClick(e.edit->viewport(), Qt::MouseButton(button), {}, point);
    QCOMPARE(e.asked, asks ? QStringList{QStringLiteral("다음 URL로 이동하시겠습니까?\n") + link} : QStringList());
    QCOMPARE(e.opened, opens.isEmpty() ? QList<QUrl>() : QList<QUrl>{QUrl(opens)});
    QCOMPARE(e.errors.size(), refused ? 1 : 0);

    // A click beside the link asks nothing.
    e.asked.clear();
    // Position 1 is inside "보기", before the link.
    at.setPosition(1);
    QTest::mouseClick(e.edit->viewport(), Qt::LeftButton, {}, e.edit->cursorRect(at).center() + QPoint(3, 0));
    QVERIFY(e.asked.isEmpty());
}

void TestRichEdit::insertImageLeavesClipboard()
{
    Editor e;
    QTemporaryDir dir;
    const QByteArray png = dw::test::imageBytes(dw::test::solidImage(7, 5, Qt::red), "PNG");
    QFile file(dir.filePath(QStringLiteral("그림.png")));
    QVERIFY(file.open(QIODevice::WriteOnly));
    file.write(png);
    file.close();
    QApplication::clipboard()->setText(QStringLiteral("keep"));
    e.dialogPath = file.fileName();
    // FlatButton24 opens the image dialog and inserts the chosen file; the clipboard still holds
    // "keep" afterwards.
    e.click("FlatButton24");
    QCOMPARE(e.dialogFilters, QStringList{RichEditClass::kOpenImageFilter});
    QCOMPARE(describe(*e.edit->document()), QStringLiteral("<img 7x5 png #ff0000>"));
    QCOMPARE(QApplication::clipboard()->text(), QStringLiteral("keep"));

    // A picture whose decoding would pass the bound shows the placeholder at its own size and keeps its bytes.
    const QByteArray huge = dw::test::imageBytes(dw::test::solidImage(5000, 5000, Qt::green), "PNG");
    QFile hugeFile(dir.filePath(QStringLiteral("큰 그림.png")));
    QVERIFY(hugeFile.open(QIODevice::WriteOnly));
    hugeFile.write(huge);
    hugeFile.close();
    e.dialogPath = hugeFile.fileName();
    e.click("FlatButton24");
    // The 5000 x 5000 picture is described with the placeholder's grey and its own size, after the
    // first picture.
    QCOMPARE(describe(*e.edit->document()), QStringLiteral("<img 7x5 png #ff0000>/<img 5000x5000 png #909090>"));
    QTextDocument again;
    // Written to RTF and read back into a fresh document, the description, placeholder included,
    // is unchanged.
    QVERIFY(dw::readRichText(dw::writeRichText(*e.edit->document()), &again));
    QCOMPARE(describe(again), describe(*e.edit->document()));
    QTextCursor last(e.edit->document());
    last.movePosition(QTextCursor::End);
    // The cursor at the end carries the last picture's format, whose property holds the file's
    // bytes unchanged.
    QCOMPARE(last.charFormat().property(dw::kPictureBytesProperty).toByteArray(), huge);
    // Undo removes the large picture so that only the first remains for the next check.
    e.edit->undo();

    QFile broken(dir.filePath(QStringLiteral("broken.png")));
    QVERIFY(broken.open(QIODevice::WriteOnly));
    broken.write("not a picture");
    broken.close();
    e.dialogPath = broken.fileName();
    // A file that does not decode gives exactly one error message and adds nothing to the
    // document.
    e.click("FlatButton24");
    QCOMPARE(e.errors.size(), 1);
    QCOMPARE(describe(*e.edit->document()), QStringLiteral("<img 7x5 png #ff0000>"));
}

void TestRichEdit::textAfterPictureStaysText_data()
{
    QTest::addColumn<int>("names");
    QTest::addColumn<QStringList>("steps");
    // Steps: "pic" inserts a picture with the toolbar; "type:", "keys paste:", "button paste:" and
    // "insert:" put their text in by typing, ctrl+v, the toolbar's paste and the editor's insertion.
    QString lines;
    // 5,000 numbered lines, for the step that pastes a long text after a picture.
    for (int i = 0; i < 5000; ++i)
        lines += QStringLiteral("줄 %1\n").arg(i);
    // Each case runs once with the memo toolbar and once with the details toolbar.
    for (const auto &[names, editor] : {std::pair{RichEditClass::ToolbarNames::Memo, "memo"},
                                        std::pair{RichEditClass::ToolbarNames::Details, "details"}}) {
        const int n = int(names);
        QTest::addRow("%s: picture then typed text", editor) << n << QStringList{u"pic"_s, u"type:p1\np2"_s};
        QTest::addRow("%s: picture then pasted lines", editor) << n << QStringList{u"pic"_s, u"keys paste:p1\np2\n"_s};
        QTest::addRow("%s: toolbar paste", editor) << n << QStringList{u"pic"_s, u"button paste:p1\np2"_s};
        QTest::addRow("%s: inserted text", editor) << n << QStringList{u"pic"_s, u"insert:p1\np2"_s};
        QTest::addRow("%s: two pictures side by side", editor)
            << n << QStringList{u"pic"_s, u"pic"_s, u"keys paste:p1\np2"_s};
        QTest::addRow("%s: picture at the end", editor) << n << QStringList{u"keys paste:p1\np2"_s, u"pic"_s};
        QTest::addRow("%s: 5,000 pasted lines", editor) << n << QStringList{u"pic"_s, u"keys paste:"_s + lines};
    }
}

// "AB", then the steps, then save and read again: the same text and as many pictures as were put in.
void TestRichEdit::textAfterPictureStaysText()
{
    QFETCH(int, names);
    QFETCH(QStringList, steps);
    Editor e{RichEditClass::ToolbarNames(names)};
    QTemporaryDir dir;
    const QByteArray png = dw::test::imageBytes(dw::test::solidImage(40, 30, Qt::blue), "PNG");
    e.dialogPath = dir.filePath(QStringLiteral("별.png"));
    QFile file(e.dialogPath);
    QVERIFY(file.open(QIODevice::WriteOnly) && file.write(png) == png.size());
    file.close();
    e.owner.show();
    e.edit->setFocus();
    // Every step follows "AB", so each insertion lands after existing text.
    QTest::keyClicks(e.edit, QStringLiteral("AB"));
    QString expected = QStringLiteral("AB");
    int pictures = 0;
    for (const QString &step : std::as_const(steps)) {
        // Everything after the first colon, so the inserted text may hold colons; for "pic" it is
        // empty.
        const QString text = step.section(u':', 1);
        if (step == QLatin1String("pic")) {
            e.click("FlatButton24");
            // The caret comes back to the picture's right side, as after a click there.
            QTest::keyClick(e.edit, Qt::Key_Left);
            QTest::keyClick(e.edit, Qt::Key_Right);
            // Each picture adds one object replacement character to the plain text.
            expected += QChar::ObjectReplacementCharacter;
            ++pictures;
        } else if (step.startsWith(QLatin1String("type:"))) {
            const QStringList lines = text.split(u'\n');
            // Lines are typed with Return between them, so a line break comes from the keyboard,
            // not from a pasted newline.
            for (qsizetype i = 0; i < lines.size(); ++i) {
                if (i > 0)
                    QTest::keyClick(e.edit, Qt::Key_Return);
                QTest::keyClicks(e.edit, lines[i]);
            }
            expected += text;
        } else {
            // The clipboard is set for all three kinds; only the two paste kinds read it, while
            // insertPlainText takes the text directly.
            QApplication::clipboard()->setText(text);
            if (step.startsWith(QLatin1String("keys paste:")))
                QTest::keyClick(e.edit, Qt::Key_V, Qt::ControlModifier);
            else if (step.startsWith(QLatin1String("button paste:")))
                e.click("FlatButton23");
            else
                e.edit->insertPlainText(text);
            expected += text;
        }
    }
    QCOMPARE(e.edit->toPlainText(), expected);
    // In the editor too, text shows as text: only object characters carry a picture's format.
    for (QTextBlock block = e.edit->document()->begin(); block.isValid(); block = block.next()) {
        for (auto it = block.begin(); !it.atEnd(); ++it) {
            const QString text = it.fragment().text();
            if (dw::isPictureFormat(it.fragment().charFormat()))
                QCOMPARE(text, QString(text.size(), QChar::ObjectReplacementCharacter));
        }
    }
    const QByteArray written = dw::writeRichText(*e.edit->document());
    // One \pict group for each picture put in.
    QCOMPARE(written.count("{\\pict"), pictures);
    // About the size of the text and the pictures: nothing is written once for every character.
    QVERIFY2(written.size() < 4 * expected.size() + pictures * (2 * png.size() + 200) + 1024,
             QByteArray::number(written.size()).constData());
    QTextDocument again;
    QVERIFY(dw::readRichText(written, &again));
    QCOMPARE(again.toPlainText(), expected);
    QCOMPARE(again.toPlainText().count(QChar::ObjectReplacementCharacter), pictures);
}

void TestRichEdit::importAndExport()
{
    Editor e;
    QTemporaryDir dir;
    e.load(kTwoRuns);
    const QString expected = describe(*e.edit->document(), true);

    // A name without extension is written as it is.
    e.dialogPath = dir.filePath(QStringLiteral("memo"));
    // FlatButton90 saves through a dialog with the save filter, FlatButton89 loads through one
    // with the open filter.
    e.click("FlatButton90");
    QCOMPARE(e.dialogFilters.last(), RichEditClass::kSaveTextFilter);
    QVERIFY(QFile::exists(e.dialogPath));
    QVERIFY(!QFile::exists(e.dialogPath + QStringLiteral(".rtf")));

    e.edit->clear();
    e.click("FlatButton89");
    QCOMPARE(e.dialogFilters.last(), RichEditClass::kOpenTextFilter);
    QCOMPARE(describe(*e.edit->document(), true), expected);

    QFile text(dir.filePath(QStringLiteral("a.txt")));
    QVERIFY(text.open(QIODevice::WriteOnly));
    // CP949 bytes with a CRLF break read back as two lines joined by \n.
    text.write(dw::toCp949(u"똠뷁\r\n둘째"));
    text.close();
    e.dialogPath = text.fileName();
    e.click("FlatButton89");
    QCOMPARE(e.edit->toPlainText(), QStringLiteral("똠뷁\n둘째"));

    // Cancelled dialogs and unreadable files change nothing.
    e.dialogPath.clear();
    e.click("FlatButton89");
    e.click("FlatButton90");
    e.dialogPath = dir.filePath(QStringLiteral("missing.rtf"));
    e.click("FlatButton89");
    QCOMPARE(e.errors.size(), 1);
    QCOMPARE(e.edit->toPlainText(), QStringLiteral("똠뷁\n둘째"));
}

// "파일로부터 가져오기" reads a text file as it was saved: UTF-8 (with or without its mark) or the
// Korean Windows code page; an RTF file after a UTF-8 mark is still rich text.
void TestRichEdit::importedTextEncoding_data()
{
    QTest::addColumn<QByteArray>("file");
    QTest::addColumn<QString>("shown");
    const QString korean = QStringLiteral("회의 준비\n똠뷁 갂");
    // The same text with CRLF breaks, as the file would be saved on Windows.
    const QByteArray utf8 = korean.toUtf8().replace("\n", "\r\n");
    QTest::newRow("UTF-8") << utf8 << korean;
    QTest::newRow("UTF-8 with its mark") << QByteArray("\xef\xbb\xbf" + utf8) << korean;
    QTest::newRow("UTF-8, LF only") << korean.toUtf8() << korean;
    QTest::newRow("CP949") << dw::toCp949(korean).replace("\n", "\r\n") << korean;
    // UTF-8 "개인" is CP949 as well ("媛쒖씤"): it must read as UTF-8.
    QTest::newRow("UTF-8 that is CP949 too") << QStringLiteral("개인").toUtf8() << QStringLiteral("개인");
    QTest::newRow("ASCII") << QByteArray("plain\r\ntext") << QStringLiteral("plain\ntext");
    // With the UTF-8 mark in front the bytes are still read as RTF, so only "rich" appears.
    QTest::newRow("RTF after a UTF-8 mark") << QByteArray("\xef\xbb\xbf{\\rtf1 rich\\par}") << QStringLiteral("rich");
}

void TestRichEdit::importedTextEncoding()
{
    QFETCH(QByteArray, file);
    QFETCH(QString, shown);
    Editor e;
    QTemporaryDir dir;
    QFile text(dir.filePath(QStringLiteral("메모.txt")));
    QVERIFY(text.open(QIODevice::WriteOnly));
    text.write(file);
    text.close();
    e.dialogPath = text.fileName();
    e.click("FlatButton89");
    QCOMPARE(e.edit->toPlainText(), shown);
    // Importing marks the document modified and shows no message.
    QVERIFY(e.edit->document()->isModified());
    QVERIFY(e.errors.isEmpty());
}

QTEST_MAIN(TestRichEdit)
#include "tst_richedit.moc"
