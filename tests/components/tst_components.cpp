#include "PickerModel.h"
#include "SheetLayout.h"

#include <QDir>
#include <QGuiApplication>
#include <QPainter>
#include <QQmlComponent>
#include <QQmlEngine>
#include <QQmlProperty>
#include <QQuickItem>
#include <QQuickStyle>
#include <QQuickWindow>
#include <QSignalSpy>
#include <QTest>
#include <QTranslator>
#include <QtQml/QQmlExtensionPlugin>
#include <memory>

Q_IMPORT_QML_PLUGIN(Tivora_ComponentsPlugin)

namespace {

// The English texts of the shared keys, so that the elements read as they will in the app.
class EnglishTexts : public QTranslator {
public:
    QString translate(const char *, const char *key, const char *, int) const override
    {
        static const QHash<QByteArray, QString> texts{
            {"common.cancel", "Cancel"},
            {"common.confirm", "Confirm"},
            {"common.close", "Close"},
            {"common.done", "Done"},
            {"common.save", "Save"},
            {"common.clear", "Clear"},
            {"common.search", "Search"},
            {"common.loading", "Loading"},
            {"common.showPassword", "Show password"},
            {"common.hidePassword", "Hide password"},
            {"common.searchPlaceholder", "Search..."},
            {"common.notSelected", "Not selected"},
            {"common.nothingFound", "Nothing found"},
        };
        return texts.value(key);
    }
    bool isEmpty() const override { return false; }
};

// A window made from inline QML with the elements inside it.
class Scene {
public:
    Scene(QQmlEngine &engine, const QByteArray &body, QSize size = {480, 360})
    {
        const QByteArray source = "import QtQuick\nimport Tivora.Components\nWindow {\n"
                                  "    width: " +
                                  QByteArray::number(size.width()) +
                                  "; height: " + QByteArray::number(size.height()) +
                                  "; visible: true; color: \"white\"\n" + body + "\n}\n";
        QQmlComponent component(&engine);
        component.setData(source, QUrl(QStringLiteral("qrc:/tests/Scene.qml")));
        m_window.reset(qobject_cast<QQuickWindow *>(component.create()));
        if (!m_window)
            qWarning().noquote() << component.errorString();
    }

    bool ready() const
    {
        if (!m_window)
            return false;
        m_window->requestActivate();
        return QTest::qWaitForWindowActive(m_window.get());
    }
    QQuickWindow *window() const { return m_window.get(); }
    QObject *find(const char *name) const { return m_window->findChild<QObject *>(QLatin1String(name)); }
    QQuickItem *item(const char *name) const { return qobject_cast<QQuickItem *>(find(name)); }
    // Delegates of views have no QObject parent: walk the visual tree instead.
    QList<QQuickItem *> items(const char *name) const
    {
        QList<QQuickItem *> found;
        QList<QQuickItem *> pending{m_window->contentItem()};
        while (!pending.isEmpty()) {
            QQuickItem *next = pending.takeFirst();
            if (next->objectName() == QLatin1String(name))
                found << next;
            pending << next->childItems();
        }
        return found;
    }
    QVariant read(const char *name, const char *property) const
    {
        return QQmlProperty::read(find(name), QLatin1String(property));
    }

    void click(const char *name) const
    {
        QQuickItem *target = item(name);
        QVERIFY2(target, name);
        const QPointF centre = target->mapToScene({target->width() / 2, target->height() / 2});
        QTest::mouseClick(m_window.get(), Qt::LeftButton, {}, centre.toPoint());
    }
    void key(Qt::Key key) const { QTest::keyClick(m_window.get(), key); }
    void type(const char *text) const
    {
        for (; *text; ++text)
            QTest::keyClick(m_window.get(), *text);
    }
    QImage grab() const { return m_window->grabWindow(); }

private:
    std::unique_ptr<QQuickWindow> m_window;
};

// TextInput.Password
constexpr int kPasswordEcho = 2;

bool isOpen(QObject *popup)
{
    return popup && popup->property("opened").toBool();
}

QVariantMap option(const QString &value, const QString &label, const QString &hint = {},
                   const QString &group = {}, bool disabled = false)
{
    return {{"value", value}, {"label", label}, {"hint", hint}, {"group", group}, {"disabled", disabled}};
}

QStringList labels(const PickerModel &model, int role = PickerModel::LabelRole)
{
    QStringList result;
    for (int row = 0; row < model.rowCount(); ++row)
        result << model.data(model.index(row), role).toString();
    return result;
}

} // namespace

class TestComponents : public QObject {
    Q_OBJECT

private:
    QQmlEngine *m_engine = nullptr;
    EnglishTexts m_texts;

private slots:
    void initTestCase()
    {
        QQuickStyle::setStyle(QStringLiteral("Basic"));
        QCoreApplication::installTranslator(&m_texts);
        m_engine = new QQmlEngine(this);
        m_engine->addImportPath(QStringLiteral("qrc:/qt/qml"));
    }

    void button_data()
    {
        QTest::addColumn<bool>("loading");
        QTest::addColumn<bool>("disabled");
        QTest::addColumn<Qt::Key>("key"); // 0: a mouse click
        QTest::addColumn<int>("clicks");

        QTest::newRow("click") << false << false << Qt::Key(0) << 1;
        QTest::newRow("enter") << false << false << Qt::Key_Return << 1;
        QTest::newRow("space") << false << false << Qt::Key_Space << 1;
        QTest::newRow("loading click") << true << false << Qt::Key(0) << 0;
        QTest::newRow("loading enter") << true << false << Qt::Key_Return << 0;
        QTest::newRow("disabled click") << false << true << Qt::Key(0) << 0;
        QTest::newRow("disabled space") << false << true << Qt::Key_Space << 0;
        QTest::newRow("disabled and loading") << true << true << Qt::Key(0) << 0;
    }

    void button()
    {
        QFETCH(bool, loading);
        QFETCH(bool, disabled);
        QFETCH(Qt::Key, key);
        QFETCH(int, clicks);
        const QByteArray flags = QByteArray("loading: ") + (loading ? "true" : "false") +
                                 "; disabled: " + (disabled ? "true" : "false");
        Scene scene(*m_engine,
                    "Button { objectName: 'button'; x: 20; y: 20; width: 300; label: 'Pay'; " + flags + " }");
        QVERIFY(scene.ready());
        QQuickItem *button = scene.item("button");
        QCOMPARE(button->height(), 56.0);
        QCOMPARE(button->opacity(), loading || disabled ? 0.6 : 1.0);
        QCOMPARE(scene.item("buttonSpinner")->isVisible(), loading);

        QSignalSpy clicked(button, SIGNAL(clicked()));
        if (key == Qt::Key(0)) {
            scene.click("button");
        } else {
            button->forceActiveFocus(Qt::TabFocusReason);
            scene.key(key);
        }
        QCOMPARE(clicked.size(), clicks);
    }

    void buttonIsReachedWithTab()
    {
        Scene scene(*m_engine, "Column { Input { objectName: 'field'; width: 300 }\n"
                               "Button { objectName: 'button'; width: 300; label: 'Go' } }");
        QVERIFY(scene.ready());
        scene.item("inputLine")->forceActiveFocus();
        scene.key(Qt::Key_Tab);
        QVERIFY(scene.item("button")->hasActiveFocus());
    }

    void inputError_data()
    {
        QTest::addColumn<QString>("error");
        QTest::newRow("valid") << QString();
        QTest::newRow("invalid") << QStringLiteral("Enter your e-mail");
    }

    void inputError()
    {
        QFETCH(QString, error);
        Scene scene(*m_engine, "Input { objectName: 'field'; width: 300; label: 'E-mail'; error: '" +
                                   error.toUtf8() + "' }");
        QVERIFY(scene.ready());
        const bool invalid = !error.isEmpty();
        QCOMPARE(scene.read("fieldBox", "height").toReal(), 56.0);
        QCOMPARE(scene.read("fieldBox", "border.color").value<QColor>() == QColor("#993556"), invalid);
        const QColor fill = scene.read("fieldBox", "color").value<QColor>();
        QCOMPARE(fill, invalid ? QColor::fromRgbF(0xFB / 255.0, 0xEA / 255.0, 0xF0 / 255.0, 0.3)
                               : QColor("#F1EFE8"));
        QCOMPARE(scene.item("fieldError")->isVisible(), invalid);
        QCOMPARE(scene.read("fieldError", "text").toString(), error);
    }

    void inputPassword_data()
    {
        QTest::addColumn<QByteArray>("flags");
        QTest::addColumn<bool>("eye");

        QTest::newRow("toggle") << QByteArray("togglePassword: true") << true;
        QTest::newRow("secure, no eye") << QByteArray("secureTextEntry: true") << false;
    }

    void inputPassword()
    {
        QFETCH(QByteArray, flags);
        QFETCH(bool, eye);
        Scene scene(*m_engine, "Input { objectName: 'field'; width: 300; text: 'hunter2'; " + flags + " }");
        QVERIFY(scene.ready());
        QCOMPARE(scene.read("inputLine", "echoMode").toInt(), kPasswordEcho);
        QCOMPARE(scene.item("passwordEye")->isVisible(), eye);
        if (!eye)
            return;
        QCOMPARE(scene.read("passwordEye", "icon").toString(), QStringLiteral("eye"));
        QCOMPARE(scene.read("passwordEye", "label").toString(), QStringLiteral("Show password"));
        scene.click("passwordEye");
        QCOMPARE(scene.read("inputLine", "echoMode").toInt(), 0);
        QCOMPARE(scene.read("passwordEye", "icon").toString(), QStringLiteral("eye-off"));
        QCOMPARE(scene.read("passwordEye", "label").toString(), QStringLiteral("Hide password"));
        scene.click("passwordEye");
        QCOMPARE(scene.read("inputLine", "echoMode").toInt(), kPasswordEcho);
    }

    void inputTextFlowsBothWays_data()
    {
        QTest::addColumn<bool>("multiline");
        QTest::newRow("one line") << false;
        QTest::newRow("several lines") << true;
    }

    // The screen binds `text` and writes edits back; a later change of its value must still arrive.
    void inputTextFlowsBothWays()
    {
        QFETCH(bool, multiline);
        Scene scene(*m_engine, QByteArray("property string value: 'a'\n"
                                          "Column {\n"
                                          "  Input { objectName: 'field'; width: 300; multiline: ") +
                                   (multiline ? "true" : "false") +
                                   "; text: value; onTextChanged: value = text }\n"
                                   "  Input { objectName: 'next'; width: 300 }\n"
                                   "}");
        QVERIFY(scene.ready());
        QQuickItem *editor = scene.item(multiline ? "inputArea" : "inputLine");
        editor->forceActiveFocus();
        scene.key(Qt::Key_End);
        scene.type("bc");
        QCOMPARE(scene.window()->property("value").toString(), QStringLiteral("abc"));
        scene.key(Qt::Key_Tab);
        QVERIFY(!editor->hasActiveFocus());
        scene.window()->setProperty("value", QStringLiteral("reset"));
        QCOMPARE(scene.read("field", "text").toString(), QStringLiteral("reset"));
        QCOMPARE(editor->property("text").toString(), QStringLiteral("reset"));
        const qreal height = scene.read("fieldBox", "height").toReal();
        QVERIFY(multiline ? height >= 96 : height == 56);
    }

    void inputSubmitsOnEnter()
    {
        Scene scene(*m_engine, "Input { objectName: 'field'; width: 300 }");
        QVERIFY(scene.ready());
        QSignalSpy submitted(scene.find("field"), SIGNAL(submitted()));
        scene.item("inputLine")->forceActiveFocus();
        scene.key(Qt::Key_Return);
        QCOMPARE(submitted.size(), 1);
    }

    void searchInput()
    {
        Scene scene(*m_engine, "SearchInput { objectName: 'search'; width: 300; placeholder: 'Find' }");
        QVERIFY(scene.ready());
        QCOMPARE(scene.item("search")->height(), 48.0);
        QSignalSpy edited(scene.find("search"), SIGNAL(textEdited(QString)));
        QVERIFY(!scene.item("searchClear")->isVisible());
        scene.item("searchLine")->forceActiveFocus();
        scene.type("ab");
        QCOMPARE(edited.size(), 2);
        QCOMPARE(edited.last().first().toString(), QStringLiteral("ab"));
        QVERIFY(scene.item("searchClear")->isVisible());
        scene.click("searchClear");
        QCOMPARE(edited.size(), 3);
        QCOMPARE(edited.last().first().toString(), QString());
        QCOMPARE(scene.read("search", "text").toString(), QString());
        QVERIFY(!scene.item("searchClear")->isVisible());
    }

    void toggle_data()
    {
        QTest::addColumn<bool>("checked");
        QTest::addColumn<bool>("disabled");
        QTest::addColumn<QVariantList>("reported");

        QTest::newRow("off") << false << false << QVariantList{true};
        QTest::newRow("on") << true << false << QVariantList{false};
        QTest::newRow("disabled") << true << true << QVariantList{};
    }

    void toggle()
    {
        QFETCH(bool, checked);
        QFETCH(bool, disabled);
        QFETCH(QVariantList, reported);
        Scene scene(*m_engine,
                    QByteArray("Toggle { objectName: 'toggle'; x: 20; y: 20; label: 'Sound'; checked: ") +
                        (checked ? "true" : "false") + "; disabled: " + (disabled ? "true" : "false") + " }");
        QVERIFY(scene.ready());
        QObject *toggle = scene.find("toggle");
        QSignalSpy toggled(toggle, SIGNAL(toggled(bool)));
        scene.click("toggle");
        QVariantList values;
        for (const QList<QVariant> &call : toggled)
            values << call.first();
        QCOMPARE(values, reported);
        // The screen owns the value: a press alone changes nothing.
        QCOMPARE(toggle->property("checked").toBool(), checked);
        QCOMPARE(scene.item("toggle")->opacity(), disabled ? 0.5 : 1.0);
    }

    void filterPills()
    {
        Scene scene(*m_engine,
                    "FilterPills { objectName: 'pills'; width: 460; selectedId: 'all'\n"
                    "  model: [{id: 'all', label: 'All', count: 12}, {id: 'draft', label: 'Drafts'},\n"
                    "          {id: 'done', label: 'Done', count: 0}] }");
        QVERIFY(scene.ready());
        QList<QQuickItem *> texts = scene.items("pillText");
        std::sort(texts.begin(), texts.end(),
                  [](QQuickItem *a, QQuickItem *b) { return a->mapToScene({}).x() < b->mapToScene({}).x(); });
        QStringList shown;
        for (QQuickItem *text : texts)
            shown << text->property("text").toString();
        QCOMPARE(shown, (QStringList{"All 12", "Drafts", "Done 0"}));
        QCOMPARE(texts.first()->property("color").value<QColor>(), QColor("#FFFFFF"));
        QCOMPARE(texts.at(1)->property("color").value<QColor>(), QColor("#000000"));

        QSignalSpy selected(scene.find("pills"), SIGNAL(selected(QVariant)));
        const QPointF centre = texts.at(1)->mapToScene({texts.at(1)->width() / 2, texts.at(1)->height() / 2});
        QTest::mouseClick(scene.window(), Qt::LeftButton, {}, centre.toPoint());
        QCOMPARE(selected.size(), 1);
        QCOMPARE(selected.first().first().toString(), QStringLiteral("draft"));
    }

    void sectionStateAction_data()
    {
        QTest::addColumn<QByteArray>("action");
        QTest::addColumn<bool>("shown");

        QTest::newRow("label and handler")
            << QByteArray("actionLabel: 'Retry'; actionHandler: () => ran++") << true;
        QTest::newRow("label only") << QByteArray("actionLabel: 'Retry'") << false;
        QTest::newRow("handler only") << QByteArray("actionHandler: () => ran++") << false;
    }

    void sectionStateAction()
    {
        QFETCH(QByteArray, action);
        QFETCH(bool, shown);
        Scene scene(*m_engine, "property int ran: 0\n"
                               "SectionState { width: 400; title: 'Could not load'; " +
                                   action + " }");
        QVERIFY(scene.ready());
        QCOMPARE(scene.item("sectionStateAction")->isVisible(), shown);
        scene.click("sectionStateAction");
        QCOMPARE(scene.window()->property("ran").toInt(), shown ? 1 : 0);
    }

    void icon_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<bool>("drawn");

        QTest::newRow("home") << QStringLiteral("home") << true;
        QTest::newRow("arrow-left") << QStringLiteral("arrow-left") << true;
        QTest::newRow("unknown") << QStringLiteral("no-such-glyph") << false;
        QTest::newRow("path outside the set") << QStringLiteral("../feather/home") << false;
        QTest::newRow("empty") << QString() << false;
    }

    void icon()
    {
        QFETCH(QString, name);
        QFETCH(bool, drawn);
        const QColor ink("#993556");
        Scene scene(*m_engine,
                    "Icon { objectName: 'icon'; x: 8; y: 8; size: 48; color: '" + ink.name().toUtf8() +
                        "'; name: '" + name.toUtf8() + "' }",
                    {64, 64});
        QVERIFY(scene.ready());
        QCOMPARE(scene.find("icon")->property("valid").toBool(), drawn);
        const QImage image = scene.grab().convertToFormat(QImage::Format_RGB32);
        int exact = 0;
        int other = 0;
        for (int y = 0; y < image.height(); ++y) {
            for (int x = 0; x < image.width(); ++x) {
                const QColor pixel = image.pixelColor(x, y);
                if (pixel == Qt::white)
                    continue;
                if (pixel == ink) {
                    ++exact;
                    continue;
                }
                // Edge pixels are the colour blended over white, in the same share on every channel.
                const double share = (255.0 - pixel.red()) / (255.0 - ink.red());
                if (std::abs(255 - share * (255 - ink.green()) - pixel.green()) > 3 ||
                    std::abs(255 - share * (255 - ink.blue()) - pixel.blue()) > 3)
                    ++other;
            }
        }
        QCOMPARE(exact > 20, drawn);
        QCOMPARE(other, 0);
    }

    void sheetHeights_data()
    {
        QTest::addColumn<qreal>("window");
        QTest::addColumn<qreal>("keyboard");
        QTest::addColumn<qreal>("inset");
        QTest::addColumn<qreal>("picker");

        QTest::newRow("no keyboard") << 800.0 << 0.0 << 0.0 << 680.0;
        QTest::newRow("keyboard up") << 800.0 << 300.0 << 20.0 << 464.0;
        QTest::newRow("keyboard leaves little") << 600.0 << 400.0 << 0.0 << 240.0;
    }

    void sheetHeights()
    {
        QFETCH(qreal, window);
        QFETCH(qreal, keyboard);
        QFETCH(qreal, inset);
        QFETCH(qreal, picker);
        QCOMPARE(SheetLayout::pickerMaxHeight(window, keyboard, inset), picker);
        QCOMPARE(SheetLayout::editorMaxHeight(1000), 920.0);
    }

    void pickerSearch_data()
    {
        QTest::addColumn<QString>("search");
        QTest::addColumn<QStringList>("shown");
        QTest::addColumn<QStringList>("groupStarts");

        QTest::newRow("everything") << QString() << QStringList{"Euro", "US dollar", "Serbian dinar", "Yen"}
                                    << QStringList{"Europe", "America", "Europe", "Asia"};
        QTest::newRow("label, any case")
            << QStringLiteral("DOLL") << QStringList{"US dollar"} << QStringList{"America"};
        QTest::newRow("hint") << QStringLiteral("rsd") << QStringList{"Serbian dinar"}
                              << QStringList{"Europe"};
        QTest::newRow("nothing") << QStringLiteral("zzz") << QStringList{} << QStringList{};
    }

    // Groups are titled where they change along the shown list, so a group can come back.
    void pickerSearch()
    {
        QFETCH(QString, search);
        QFETCH(QStringList, shown);
        QFETCH(QStringList, groupStarts);
        PickerModel model;
        model.setOptions(
            {option("eur", "Euro", "EUR", "Europe"), option("usd", "US dollar", "USD", "America"),
             option("rsd", "Serbian dinar", "RSD", "Europe"), option("jpy", "Yen", "JPY", "Asia")});
        model.setSearchText(search);
        QCOMPARE(labels(model), shown);
        QStringList starts;
        for (int row = 0; row < model.rowCount(); ++row) {
            const QModelIndex index = model.index(row);
            starts << (model.data(index, PickerModel::GroupStartRole).toBool()
                           ? model.data(index, PickerModel::GroupRole).toString()
                           : QString());
        }
        QCOMPARE(starts, groupStarts);
    }

    void pickerMaximum()
    {
        PickerModel model;
        model.setMultiple(true);
        model.setMaximum(2);
        model.setOptions(
            {option("a", "A"), option("b", "B"), option("c", "C"), option("d", "D", {}, {}, true)});
        QVERIFY(model.toggle(0));
        QVERIFY(model.toggle(1));
        QVERIFY(model.atMaximum());
        QVERIFY(!model.toggle(2));
        QCOMPARE(model.data(model.index(2), PickerModel::SelectableRole).toBool(), false);
        QCOMPARE(model.selection(), (QVariantList{"a", "b"}));
        QVERIFY(model.toggle(0));
        QVERIFY(model.toggle(2));
        QCOMPARE(model.selection(), (QVariantList{"b", "c"}));
        QVERIFY(!model.toggle(3));
    }

    void pickerKeepsNoneRowAboveNothingFound()
    {
        Scene scene(
            *m_engine,
            "BottomSheetPicker { objectName: 'picker'; title: 'Currency'; searchable: true; allowNone: true\n"
            "  options: [{value: 'eur', label: 'Euro'}, {value: 'usd', label: 'US dollar'}] }",
            {480, 640});
        QVERIFY(scene.ready());
        QObject *picker = scene.find("picker");
        QMetaObject::invokeMethod(picker, "open");
        QTRY_VERIFY(isOpen(picker));
        QSignalSpy picked(picker, SIGNAL(picked(QVariant)));
        scene.type("zzz");
        QCOMPARE(scene.read("pickerList", "count").toInt(), 0);
        QVERIFY(scene.item("pickerNone")->isVisible());
        QVERIFY(scene.item("pickerEmpty")->isVisible());
        QCOMPARE(scene.read("pickerEmpty", "text").toString(), QStringLiteral("Nothing found"));
        QVERIFY(scene.item("pickerNone")->mapToScene({}).y() < scene.item("pickerEmpty")->mapToScene({}).y());
        scene.click("pickerNone");
        QCOMPARE(picked.size(), 1);
        QVERIFY(picked.first().first().isNull());
        QTRY_VERIFY(!picker->property("visible").toBool());
    }

    void confirmDialog_data()
    {
        QTest::addColumn<bool>("destructive");
        QTest::addColumn<QString>("how");
        QTest::addColumn<bool>("confirmed");

        QTest::newRow("action button") << true << QStringLiteral("action") << true;
        QTest::newRow("enter on a destructive one") << true << QStringLiteral("enter") << false;
        QTest::newRow("tab to the action, enter") << true << QStringLiteral("tab enter") << true;
        QTest::newRow("enter on a harmless one") << false << QStringLiteral("enter") << true;
        QTest::newRow("cancel button") << true << QStringLiteral("cancel") << false;
        QTest::newRow("escape") << true << QStringLiteral("escape") << false;
        QTest::newRow("press outside") << true << QStringLiteral("outside") << false;
    }

    void confirmDialog()
    {
        QFETCH(bool, destructive);
        QFETCH(QString, how);
        QFETCH(bool, confirmed);
        Scene scene(*m_engine, "ConfirmDialog { objectName: 'dialog'; title: 'Delete the event?'; "
                               "message: 'It cannot be undone.'; confirmLabel: 'Delete'; destructive: " +
                                   QByteArray(destructive ? "true" : "false") + " }");
        QVERIFY(scene.ready());
        QObject *dialog = scene.find("dialog");
        QSignalSpy confirmedSpy(dialog, SIGNAL(confirmed()));
        QSignalSpy cancelledSpy(dialog, SIGNAL(cancelled()));
        // Twice: where the keyboard starts does not depend on where it was left.
        for (int round = 0; round < 2; ++round) {
            QMetaObject::invokeMethod(dialog, "open");
            QTRY_VERIFY(isOpen(dialog));
            QCOMPARE(scene.read("confirmAction", "variant").toString(),
                     destructive ? QStringLiteral("danger-outline") : QStringLiteral("primary"));
            QTRY_VERIFY(scene.item(destructive ? "confirmCancel" : "confirmAction")->hasActiveFocus());

            if (how == "action")
                scene.click("confirmAction");
            else if (how == "cancel")
                scene.click("confirmCancel");
            else if (how == "enter")
                scene.key(Qt::Key_Return);
            else if (how == "tab enter") {
                scene.key(Qt::Key_Tab);
                QVERIFY(scene.item("confirmAction")->hasActiveFocus());
                scene.key(Qt::Key_Enter);
            } else if (how == "escape")
                scene.key(Qt::Key_Escape);
            else
                QTest::mouseClick(scene.window(), Qt::LeftButton, {}, QPoint(4, 4));

            QTRY_VERIFY(!dialog->property("visible").toBool());
            QCOMPARE(confirmedSpy.size(), confirmed ? round + 1 : 0);
            QCOMPARE(cancelledSpy.size(), confirmed ? 0 : round + 1);
        }
    }

    void editorSheet()
    {
        Scene scene(*m_engine,
                    "EditorSheet { objectName: 'sheet'; title: 'Ticket category'\n"
                    "  Input { objectName: 'name'; width: parent.width; label: 'Name' } }",
                    {480, 640});
        QVERIFY(scene.ready());
        QObject *sheet = scene.find("sheet");
        QSignalSpy save(sheet, SIGNAL(saveRequested()));
        QMetaObject::invokeMethod(sheet, "open");
        QTRY_VERIFY(isOpen(sheet));
        QVERIFY(scene.item("name")->isVisible());
        scene.click("sheetTrailing");
        QCOMPARE(save.size(), 1);
        sheet->setProperty("saving", true);
        QVERIFY(!scene.item("sheetTrailing")->isVisible());
        QVERIFY(isOpen(sheet));
        scene.key(Qt::Key_Escape);
        QTRY_VERIFY(!sheet->property("visible").toBool());
    }

    // Only makes a picture (screens/components.png) of every element for people to look at,
    // in English: it checks nothing of what the elements show and fails only when one cannot
    // be made. The tests above check the elements.
    void gallery()
    {
        Scene main(*m_engine, R"(
Row {
    x: 24; y: 24; spacing: 32
    Column {
        width: 340; spacing: 12
        Button { width: parent.width; label: "Primary" }
        Button { width: parent.width; label: "Secondary"; variant: "secondary" }
        Button { width: parent.width; label: "Dark"; variant: "dark"; icon: "camera" }
        Button { width: parent.width; label: "Outline"; variant: "outline"; icon: "plus"; iconColor: Theme.ink }
        Button { width: parent.width; label: "Delete"; variant: "danger-outline" }
        Button { width: parent.width; label: "Loading"; loading: true }
        Button { width: parent.width; label: "Loading"; variant: "outline"; loading: true }
        Button { width: parent.width; label: "Disabled"; disabled: true }
        SectionHeader { width: parent.width; title: "Upcoming events"; actionLabel: "See all"; actionHandler: () => {} }
        Row {
            spacing: 16
            Toggle { checked: true; label: "On" }
            Toggle { checked: false; label: "Off" }
            Toggle { checked: true; disabled: true; label: "On, disabled" }
            Toggle { checked: false; disabled: true; label: "Off, disabled" }
            Spinner {}
        }
        Row {
            spacing: 12
            Repeater {
                model: ["home", "search", "calendar", "map-pin", "users", "settings", "bell", "move", "x"]
                Icon { required property string modelData; name: modelData; color: Theme.ink }
            }
        }
    }
    Column {
        width: 340; spacing: 12
        Input { width: parent.width; label: "E-mail"; icon: "mail"; placeholder: "name@example.com" }
        Input { width: parent.width; label: "Password"; togglePassword: true; text: "secret" }
        Input { width: parent.width; label: "Event title"; text: "<b>Not bold</b>"; error: "Title is too long" }
        Input { width: parent.width; label: "Description"; multiline: true; numberOfLines: 3; placeholder: "What is it about?" }
        SearchInput { width: parent.width; placeholder: "Search events" }
        SearchInput { width: parent.width; text: "Jazz" }
        PickerRow { width: parent.width; label: "Currency"; value: "Euro" }
        PickerRow { width: parent.width; label: "Time zone"; placeholder: "Choose a time zone"; error: "Required" }
    }
    Column {
        width: 420; spacing: 12
        FilterPills {
            width: parent.width; selectedId: "all"
            model: [{id: "all", label: "All", count: 24}, {id: "live", label: "Published", count: 9},
                    {id: "draft", label: "Drafts", count: 3}, {id: "past", label: "Past"}]
        }
        Row {
            spacing: 12
            StatCard { width: 204; label: "Tickets sold"; value: "1,284"; subLabel: "this week"; delta: ({direction: "up", value: "+12%"}) }
            StatCard { width: 204; label: "Revenue"; value: "€ 48,120,000.00"; delta: ({direction: "down", value: "-3%"}) }
        }
        StatCard { width: parent.width; size: "large"; label: "Checked in"; value: "312 / 400"; delta: ({direction: "flat", value: "0%"}) }
        SectionState { width: parent.width; icon: "calendar"; title: "No events yet"; description: "Create your first event to start selling tickets."; actionLabel: "Create event"; actionHandler: () => {} }
        SectionState { width: parent.width; icon: "alert-circle"; title: "Could not load"; description: "Network error"; actionLabel: "Retry" }
        Skeleton { width: 200; height: 20 }
        Column { width: parent.width; SkeletonRow { width: parent.width } SkeletonRow { width: parent.width; blockHeight: 40 } }
    }
}
)",
                   {1240, 840});
        QVERIFY(main.ready());
        QTest::qWait(50);
        QList<QImage> shots{main.grab()};

        const QList<QByteArray> popups{
            "ConfirmDialog { objectName: 'popup'; title: 'Delete the event?'; message: 'Tickets already sold "
            "stay "
            "valid. This cannot be undone.'; confirmLabel: 'Delete'; destructive: true }",
            "BottomSheetPicker { objectName: 'popup'; title: 'Languages'; multiple: true; maximum: 2; "
            "searchable: "
            "true; values: ['en', 'sr']\n"
            "  options: [{value: 'en', label: 'English', hint: 'en', group: 'Popular'}, {value: 'ru', label: "
            "'Russian', hint: 'ru', group: 'Popular'}, {value: 'sr', label: 'Serbian', hint: 'sr', group: "
            "'Popular'},"
            " {value: 'de', label: 'German', group: 'Other'}, {value: 'fr', label: 'French', group: 'Other', "
            "disabled: true}] }",
            "BottomSheetPicker { objectName: 'popup'; title: 'Time zone'; allowNone: true; value: 'bg'\n"
            "  options: [{value: 'bg', label: 'Belgrade', hint: 'UTC+1'}, {value: 'ms', label: 'Moscow', "
            "hint: "
            "'UTC+3'}] }",
            "EditorSheet { objectName: 'popup'; title: 'Ticket category'; saving: true\n"
            "  Input { width: parent.width; label: 'Name'; text: 'Early bird' }\n"
            "  Input { width: parent.width; label: 'Price'; text: '15' }\n"
            "  Row { spacing: 12; Toggle { checked: true } TextLabel { text: 'On sale' } } }",
        };
        for (const QByteArray &popup : popups) {
            Scene scene(*m_engine, popup, {400, 560});
            QVERIFY(scene.ready());
            QObject *sheet = scene.find("popup");
            QMetaObject::invokeMethod(sheet, "open");
            QTRY_VERIFY(isOpen(sheet));
            shots << scene.grab();
        }

        const int gap = 16;
        int rowWidth = gap;
        int rowHeight = 0;
        for (qsizetype i = 1; i < shots.size(); ++i) {
            rowWidth += shots.at(i).width() + gap;
            rowHeight = std::max(rowHeight, shots.at(i).height());
        }
        QImage sheet(std::max(shots.first().width(), rowWidth), shots.first().height() + rowHeight + 2 * gap,
                     QImage::Format_RGB32);
        sheet.fill(QColor("#D0CEC8"));
        QPainter painter(&sheet);
        painter.drawImage(0, 0, shots.first());
        int x = gap;
        for (qsizetype i = 1; i < shots.size(); ++i) {
            painter.drawImage(x, shots.first().height() + gap, shots.at(i));
            x += shots.at(i).width() + gap;
        }
        painter.end();
        QDir().mkpath(QStringLiteral("screens"));
        QVERIFY(sheet.save(QStringLiteral("screens/components.png")));
    }
};

QTEST_MAIN(TestComponents)
#include "tst_components.moc"
