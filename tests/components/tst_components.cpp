/*
 * Tests of the shared QML elements, driven through real windows: each test builds a Scene, a
 * window made from inline QML around the element under test, waits until it is active, then sends
 * mouse clicks and keys with QtTest and checks properties, signals, accessibility data or pixels
 * of a grabbed image. One QQmlEngine made in initTestCase serves every scene, after the Basic
 * style and an English translator for the shared text keys are installed, so initTestCase must run
 * before any scene. Elements are found by objectName, through the QObject tree or, for view
 * delegates, the visual tree. PickerModel and SheetLayout are also tested directly, and the last
 * slot only renders the elements into PNG files under screens/.
 */
#include "PickerModel.h"
#include "SheetLayout.h"
#include "charts/SalesAreaPlot.h"

#include <QAccessible>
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

// Registers the statically linked QML plugin of the components module so that the import in each
// Scene resolves.
Q_IMPORT_QML_PLUGIN(Tivora_ComponentsPlugin)

namespace {

// The English texts of the shared keys, so that the elements read as they will in the app.
class EnglishTexts : public QTranslator {
public:
    // The key arrives as the source text; a key outside the table gives a null string, so the text
    // falls back to the next translator or to the key itself.
    QString translate(const char *, const char *key, const char *, int) const override
    {
        // Built once on first use and shared by every call.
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
    // Nothing is loaded from a file, so the base class would report this translator as empty.
    bool isEmpty() const override { return false; }
};

// A window made from inline QML with the elements inside it.
class Scene {
public:
    // `body` is placed inside the Window, so it may hold window properties as well as items; the
    // window is 480 × 360 unless a size is given.
    Scene(QQmlEngine &engine, const QByteArray &body, QSize size = {480, 360})
    {
        const QByteArray source = "import QtQuick\nimport Tivora.Components\nWindow {\n"
                                  "    width: " +
                                  QByteArray::number(size.width()) +
                                  "; height: " + QByteArray::number(size.height()) +
                                  "; visible: true; color: \"white\"\n" + body + "\n}\n";
        QQmlComponent component(&engine);
        // The qrc URL gives the inline source a location against which relative references are
        // resolved.
        component.setData(source, QUrl(QStringLiteral("qrc:/tests/Scene.qml")));
        // The caller owns what create() returns; the unique_ptr deletes the window with the Scene.
        // If creation fails or the root is not a window, m_window stays null and the QML errors go
        // to the log.
        m_window.reset(qobject_cast<QQuickWindow *>(component.create()));
        if (!m_window)
            qWarning().noquote() << component.errorString();
    }

    bool ready() const
    {
        // Tests check ready() first, so a scene that failed to load fails there and not later on a
        // null window.
        if (!m_window)
            return false;
        // Key clicks go to the active window, so activation must be requested and waited for
        // before any key is sent.
        m_window->requestActivate();
        return QTest::qWaitForWindowActive(m_window.get());
    }
    QQuickWindow *window() const { return m_window.get(); }
    // Searches QObject children only and gives null when no object has the name; item() then gives
    // null too.
    QObject *find(const char *name) const { return m_window->findChild<QObject *>(QLatin1String(name)); }
    QQuickItem *item(const char *name) const { return qobject_cast<QQuickItem *>(find(name)); }
    // Delegates of views have no QObject parent: walk the visual tree instead.
    QList<QQuickItem *> items(const char *name) const
    {
        // Breadth-first walk from the content item, collecting every match in visit order, which
        // is not screen order.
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
        // The name may be a dotted group such as border.color, as the tests read it.
        return QQmlProperty::read(find(name), QLatin1String(property));
    }

    void click(const char *name) const
    {
        QQuickItem *target = item(name);
        QVERIFY2(target, name);
        // Presses the item's centre in window coordinates, so whatever lies on top at that point
        // receives the press.
        const QPointF centre = target->mapToScene({target->width() / 2, target->height() / 2});
        QTest::mouseClick(m_window.get(), Qt::LeftButton, {}, centre.toPoint());
    }
    void key(Qt::Key key) const { QTest::keyClick(m_window.get(), key); }
    void type(const char *text) const
    {
        // One key click per byte, so only ASCII text types as written.
        for (; *text; ++text)
            QTest::keyClick(m_window.get(), *text);
    }
    // The window's current contents as an image, for pixel checks and the gallery.
    QImage grab() const { return m_window->grabWindow(); }

private:
    std::unique_ptr<QQuickWindow> m_window;
};

// TextInput.Password
constexpr int kPasswordEcho = 2;

// A popup reports opened only once fully open, so tests poll this with QTRY_VERIFY; a null popup
// counts as closed.
bool isOpen(QObject *popup)
{
    return popup && popup->property("opened").toBool();
}

QVariantMap option(const QString &value, const QString &label, const QString &hint = {},
                   const QString &group = {}, bool disabled = false)
{
    // Every option carries all five keys, empty or false where not given.
    return {{"value", value}, {"label", label}, {"hint", hint}, {"group", group}, {"disabled", disabled}};
}

QStringList labels(const PickerModel &model, int role = PickerModel::LabelRole)
{
    QStringList result;
    // One role per row in row order, the label by default.
    for (int row = 0; row < model.rowCount(); ++row)
        result << model.data(model.index(row), role).toString();
    return result;
}

// Whether a pixel within `reach` of a point has the colour, give or take a little smoothing.
bool drawnNear(const QImage &image, QPointF at, const QColor &colour, int reach = 1, int tolerance = 10)
{
    // Checks the (2·reach + 1)² pixels around the point's pixel, nine for reach 1 and only that
    // pixel for reach 0; pixels off the image are skipped, and each channel may differ by up to
    // `tolerance`.
    for (int dy = -reach; dy <= reach; ++dy) {
        for (int dx = -reach; dx <= reach; ++dx) {
            const QPoint pixel(int(std::floor(at.x())) + dx, int(std::floor(at.y())) + dy);
            if (!image.rect().contains(pixel))
                continue;
            const QColor found = image.pixelColor(pixel);
            if (std::abs(found.red() - colour.red()) <= tolerance &&
                std::abs(found.green() - colour.green()) <= tolerance &&
                std::abs(found.blue() - colour.blue()) <= tolerance)
                return true;
        }
    }
    return false;
}

// `share` of `over` laid on `under`.
QColor blend(const QColor &under, const QColor &over, double share)
{
    // A linear mix per channel: share 0 gives `under`, 1 gives `over`; e.g. 0.06 of black keeps 94
    // % of each channel of `under`.
    return QColor::fromRgbF(float(under.redF() + (over.redF() - under.redF()) * share),
                            float(under.greenF() + (over.greenF() - under.greenF()) * share),
                            float(under.blueF() + (over.blueF() - under.blueF()) * share));
}

// Numbers in QML array syntax, e.g. 120 and 0 give [120, 0].
QByteArray qmlList(const QList<double> &values)
{
    QStringList parts;
    for (double value : values)
        parts << QString::number(value);
    return "[" + parts.join(u", ").toUtf8() + "]";
}

// Consecutive ISO dates as quoted strings in a QML array, starting at `first`.
QByteArray qmlDays(const QString &first, int count)
{
    QStringList parts;
    const QDate start = QDate::fromString(first, Qt::ISODate);
    for (int i = 0; i < count; ++i)
        parts << u'"' + start.addDays(i).toString(Qt::ISODate) + u'"';
    return "[" + parts.join(u", ").toUtf8() + "]";
}

// The colours the tests look for: the current curve, the previous period's line (also used for the
// crosshair) and the chart panel.
const QColor kCurve("#534AB7");
const QColor kPrevious("#B4B2A9");
const QColor kPanel("#FAFAF8");
// Ten days with a peak on the seventh; no day sits under the value axis' labels.
const QList<double> kDays{120, 0, 340, 80, 0, 40, 500, 220, 90, 0};

// What the caller hands the charts in one language.
struct ChartTexts {
    // The language code, the legend labels, the estimate mark and drop label of funnel steps, the
    // three step labels and the label of the last bar; all are pasted into single-quoted QML
    // strings.
    const char *language;
    const char *current;
    const char *previous;
    const char *estimate;
    const char *drop;
    const char *steps[3];
    const char *other;
};
const ChartTexts kEnglishCharts{"en",       "This period", "Previous period",
                                "estimate", "drop",        {"Opened the page", "Created an order", "Paid"},
                                "Other"};
const ChartTexts kRussianCharts{"ru",     "Этот период", "Прошлый период",
                                "оценка", "отток",       {"Открыли страницу", "Создали заказ", "Оплатили"},
                                "Другое"};

// A month of sales with a quiet stretch, the month before it, a week, bars and a funnel.
QByteArray chartGallery(const ChartTexts &texts)
{
    // `month` is a wave rounded to whole units with days 9 to 12 set to 0; `before` is a slower
    // wave for the previous period.
    QList<double> month;
    QList<double> before;
    for (int day = 0; day < 30; ++day) {
        const bool quiet = day >= 9 && day <= 12;
        month << (quiet ? 0 : std::round(420 + 260 * std::sin(day / 3.0) + 140 * std::cos(day / 1.7)));
        before << std::round(300 + 180 * std::cos(day / 4.0));
    }
    // The language code quoted for QML.
    const QByteArray language = QByteArray("'") + texts.language + "'";
    // The first chart is named so the gallery can open its tooltip; the second has a week without
    // a previous period; then a compact bar list, a money bar list and three funnel steps, the
    // later two with a drop.
    return "Column {\n"
           "  x: 20; y: 20; width: 580; spacing: 16\n"
           "  SalesAreaChart { objectName: 'galleryChart'; width: parent.width; currency: 'EUR'; language: " +
           language + "; currentLabel: '" + texts.current + "'; previousLabel: '" + texts.previous +
           "'\n    values: " + qmlList(month) + "\n    previousValues: " + qmlList(before) +
           "\n    dates: " + qmlDays("2026-03-02", 30) + "\n    previousDates: " + qmlDays("2026-01-31", 30) +
           " }\n"
           "  SalesAreaChart { width: parent.width; currency: 'RSD'; language: " +
           language + "; currentLabel: '" + texts.current +
           "'; values: [0, 1200, 5400, 800, 0, 15000, 9000]; dates: " + qmlDays("2026-03-04", 7) +
           " }\n"
           "  HorizontalBarList { width: parent.width; color: '#185FA5'; language: " +
           language +
           "\n    entries: [{label: 'instagram', value: 12400}, {label: 'telegram', value: 3100}, "
           "{label: '" +
           texts.other +
           "', value: 40}] }\n"
           "  HorizontalBarList { width: parent.width; color: '#534AB7'; valueFormat: 'money'; currency: "
           "'EUR'; "
           "language: " +
           language +
           "\n    entries: [{label: 'spring_sale', value: 48120.5}, {label: 'newsletter', "
           "value: 9800}] }\n"
           "  FunnelStep { width: parent.width; chevronBelow: true; stepIndex: 1; stepKey: 'page_open'; "
           "count: 12840; "
           "largestCount: 12840; language: " +
           language + "; label: '" + texts.steps[0] +
           "' }\n"
           "  FunnelStep { width: parent.width; chevronBelow: true; stepIndex: 5; stepKey: 'order_created'; "
           "count: 412; largestCount: 12840; dropFromPrevPct: 12.345; inferred: true; language: " +
           language + "; label: '" + texts.steps[1] + "'; inferredText: '" + texts.estimate +
           "'; dropLabel: '" + texts.drop +
           "' }\n"
           "  FunnelStep { width: parent.width; stepIndex: 6; stepKey: 'paid'; count: 398; largestCount: "
           "12840; "
           "dropFromPrevPct: 0; language: " +
           language + "; label: '" + texts.steps[2] + "'; dropLabel: '" + texts.drop +
           "' }\n"
           "}";
}

} // namespace

class TestComponents : public QObject {
    Q_OBJECT

private:
    // Made in initTestCase and parented to the test object, so it lives for the whole run and is
    // shared by every Scene.
    QQmlEngine *m_engine = nullptr;
    // Installed on the application in initTestCase; kept as a member so it outlives every scene.
    EnglishTexts m_texts;

private slots:
    void initTestCase()
    {
        // The style must be set before the engine loads the first control; Basic keeps the look
        // the same on every platform.
        QQuickStyle::setStyle(QStringLiteral("Basic"));
        QCoreApplication::installTranslator(&m_texts);
        m_engine = new QQmlEngine(this);
        // The module is looked up under the resources' qt/qml prefix.
        m_engine->addImportPath(QStringLiteral("qrc:/qt/qml"));
    }

    void button_data()
    {
        // Columns: whether the button is loading, whether it is disabled, the key to press and the
        // clicks expected.
        QTest::addColumn<bool>("loading");
        QTest::addColumn<bool>("disabled");
        QTest::addColumn<Qt::Key>("key"); // 0: a mouse click
        QTest::addColumn<int>("clicks");

        // Enter and Space both activate an enabled button; loading or disabled swallows mouse and
        // keys alike.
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
        // The two flags as QML assignments, e.g. "loading: true; disabled: false".
        const QByteArray flags = QByteArray("loading: ") + (loading ? "true" : "false") +
                                 "; disabled: " + (disabled ? "true" : "false");
        Scene scene(*m_engine,
                    "Button { objectName: 'button'; x: 20; y: 20; width: 300; label: 'Pay'; " + flags + " }");
        QVERIFY(scene.ready());
        QQuickItem *button = scene.item("button");
        // The height is fixed at 56 whatever the width; loading or disabled dims the button to
        // 0.6.
        QCOMPARE(button->height(), 56.0);
        QCOMPARE(button->opacity(), loading || disabled ? 0.6 : 1.0);
        // The spinner is visible only while loading.
        QCOMPARE(scene.item("buttonSpinner")->isVisible(), loading);

        // The signal is named by string because it is known only at run time from QML.
        QSignalSpy clicked(button, SIGNAL(clicked()));
        if (key == Qt::Key(0)) {
            scene.click("button");
        } else {
            // Keys reach the button only once it has active focus; the Tab reason matches reaching
            // it by Tab.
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
        // Focus starts in the Input's text field, named inputLine, and one Tab must carry it to
        // the button.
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
        // The error text is pasted into a single-quoted QML string; an empty one means no error.
        Scene scene(*m_engine, "Input { objectName: 'field'; width: 300; label: 'E-mail'; error: '" +
                                   error.toUtf8() + "' }");
        QVERIFY(scene.ready());
        const bool invalid = !error.isEmpty();
        QCOMPARE(scene.read("fieldBox", "height").toReal(), 56.0);
        // fieldBox is the Input's frame: its border takes the error colour only when invalid, and
        // its fill turns to a tint at 0.3 alpha.
        QCOMPARE(scene.read("fieldBox", "border.color").value<QColor>() == QColor("#993556"), invalid);
        const QColor fill = scene.read("fieldBox", "color").value<QColor>();
        QCOMPARE(fill, invalid ? QColor::fromRgbF(0xFB / 255.0, 0xEA / 255.0, 0xF0 / 255.0, 0.3)
                               : QColor("#F1EFE8"));
        // The error line is shown only when there is an error, with the given text.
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
        // Both flags start the line in password echo.
        QCOMPARE(scene.read("inputLine", "echoMode").toInt(), kPasswordEcho);
        QCOMPARE(scene.item("passwordEye")->isVisible(), eye);
        // Without togglePassword there is no eye to press.
        if (!eye)
            return;
        // The eye first offers to show; one click switches to normal echo (0) and the eye to hide,
        // a second click back to password echo.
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
        // The window's `value` is bound into the Input's text and written back on each change, as
        // a screen would do.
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
        // End puts the cursor after the existing 'a', so the typing appends.
        scene.key(Qt::Key_End);
        scene.type("bc");
        QCOMPARE(scene.window()->property("value").toString(), QStringLiteral("abc"));
        // Tab moves focus to the second Input, so the outside write below arrives while the editor
        // is not focused.
        scene.key(Qt::Key_Tab);
        QVERIFY(!editor->hasActiveFocus());
        scene.window()->setProperty("value", QStringLiteral("reset"));
        QCOMPARE(scene.read("field", "text").toString(), QStringLiteral("reset"));
        QCOMPARE(editor->property("text").toString(), QStringLiteral("reset"));
        // The one-line frame keeps its fixed 56; the multi-line one grows to at least 96.
        const qreal height = scene.read("fieldBox", "height").toReal();
        QVERIFY(multiline ? height >= 96 : height == 56);
    }

    void inputSubmitsOnEnter()
    {
        Scene scene(*m_engine, "Input { objectName: 'field'; width: 300 }");
        QVERIFY(scene.ready());
        QSignalSpy submitted(scene.find("field"), SIGNAL(submitted()));
        scene.item("inputLine")->forceActiveFocus();
        // Return in the line emits submitted exactly once.
        scene.key(Qt::Key_Return);
        QCOMPARE(submitted.size(), 1);
    }

    void searchInput()
    {
        Scene scene(*m_engine, "SearchInput { objectName: 'search'; width: 300; placeholder: 'Find' }");
        QVERIFY(scene.ready());
        // SearchInput is 48 high; its clear button stays hidden while the text is empty.
        QCOMPARE(scene.item("search")->height(), 48.0);
        QSignalSpy edited(scene.find("search"), SIGNAL(textEdited(QString)));
        QVERIFY(!scene.item("searchClear")->isVisible());
        scene.item("searchLine")->forceActiveFocus();
        scene.type("ab");
        // textEdited fires once per typed character, carrying the whole text so far.
        QCOMPARE(edited.size(), 2);
        QCOMPARE(edited.last().first().toString(), QStringLiteral("ab"));
        QVERIFY(scene.item("searchClear")->isVisible());
        // The clear button sends one more textEdited with the empty text, empties the field and
        // hides itself.
        scene.click("searchClear");
        QCOMPARE(edited.size(), 3);
        QCOMPARE(edited.last().first().toString(), QString());
        QCOMPARE(scene.read("search", "text").toString(), QString());
        QVERIFY(!scene.item("searchClear")->isVisible());
    }

    void toggle_data()
    {
        // Columns: the starting checked state, whether the toggle is disabled and the values
        // toggled must report.
        QTest::addColumn<bool>("checked");
        QTest::addColumn<bool>("disabled");
        QTest::addColumn<QVariantList>("reported");

        // A press reports the opposite of checked, or nothing when disabled.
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
        // Each spy entry is one emission; its first argument is the reported value.
        for (const QList<QVariant> &call : toggled)
            values << call.first();
        QCOMPARE(values, reported);
        // The screen owns the value: a press alone changes nothing.
        QCOMPARE(toggle->property("checked").toBool(), checked);
        // A disabled toggle is drawn at half opacity.
        QCOMPARE(scene.item("toggle")->opacity(), disabled ? 0.5 : 1.0);
    }

    void segmentedSelect()
    {
        Scene scene(
            *m_engine,
            "Column { x: 20; y: 20; width: 440; spacing: 8\n"
            "  Button { objectName: 'before'; label: 'Before' }\n"
            "  SegmentedSelect { objectName: 'select'; width: 440; label: 'Format'\n"
            "    options: [{label: 'In-person', value: 'offline'}, {label: 'Online', value: 'online'},\n"
            "              {label: 'Both', value: 'both'}]\n"
            "    value: 'offline' } }");
        QVERIFY(scene.ready());
        QObject *select = scene.find("select");
        QSignalSpy activated(select, SIGNAL(activated(QVariant)));
        // Returns the values reported since the previous call and empties the spy, so each check
        // sees only the latest key.
        const auto reported = [&activated] {
            QStringList values;
            for (const QList<QVariant> &call : activated)
                values << call.first().toString();
            activated.clear();
            return values;
        };

        // One Tab stop; the arrows report the neighbour and stop at the ends.
        scene.item("before")->forceActiveFocus();
        scene.key(Qt::Key_Tab);
        QVERIFY(scene.item("select")->hasActiveFocus());
        // The value is the first option, so Left has no neighbour and reports nothing.
        scene.key(Qt::Key_Left);
        QCOMPARE(reported(), QStringList{});
        scene.key(Qt::Key_Right);
        QCOMPARE(reported(), QStringList{"online"});
        // The screen owns the value: nothing moved on its own.
        QCOMPARE(select->property("value").toString(), QStringLiteral("offline"));
        // Written as the screen would: 'both' is the last option, so Right reports nothing and Up
        // reports the option before it.
        select->setProperty("value", "both");
        scene.key(Qt::Key_Right);
        QCOMPARE(reported(), QStringList{});
        scene.key(Qt::Key_Up);
        QCOMPARE(reported(), QStringList{"online"});

        // A press reports the pressed option.
        QQuickItem *offline = scene.items("segment_offline").value(0);
        QVERIFY(offline);
        QTest::mouseClick(scene.window(), Qt::LeftButton, {},
                          offline->mapToScene({offline->width() / 2, offline->height() / 2}).toPoint());
        QCOMPARE(reported(), QStringList{"offline"});

        // Each option is a radio button named by its label, the chosen one checked.
        QQuickItem *both = scene.items("segment_both").value(0);
        QVERIFY(both);
        // The accessibility interface of an object, or null when it has none.
        const auto accessible = [](QObject *object) { return QAccessible::queryAccessibleInterface(object); };
        QAccessibleInterface *bothButton = accessible(both);
        QVERIFY(bothButton);
        QCOMPARE(bothButton->role(), QAccessible::RadioButton);
        QCOMPARE(bothButton->text(QAccessible::Name), QStringLiteral("Both"));
        QVERIFY(bothButton->state().checked);
        QVERIFY(!accessible(scene.items("segment_online").value(0))->state().checked);
        // The group as a whole is named by its label.
        QCOMPARE(accessible(select)->text(QAccessible::Name), QStringLiteral("Format"));
    }

    void filterPills()
    {
        Scene scene(*m_engine,
                    "FilterPills { objectName: 'pills'; width: 460; selectedId: 'all'\n"
                    "  model: [{id: 'all', label: 'All', count: 12}, {id: 'draft', label: 'Drafts'},\n"
                    "          {id: 'done', label: 'Done', count: 0}] }");
        QVERIFY(scene.ready());
        QList<QQuickItem *> texts = scene.items("pillText");
        // Visual-tree order is not screen order, so the pill texts are sorted by their x in the
        // window.
        std::sort(texts.begin(), texts.end(),
                  [](QQuickItem *a, QQuickItem *b) { return a->mapToScene({}).x() < b->mapToScene({}).x(); });
        QStringList shown;
        for (QQuickItem *text : texts)
            shown << text->property("text").toString();
        // A count follows the label when the entry has one, 0 included; the Drafts entry has none.
        QCOMPARE(shown, (QStringList{"All 12", "Drafts", "Done 0"}));
        // The selected pill's text is white and the others black.
        QCOMPARE(texts.first()->property("color").value<QColor>(), QColor("#FFFFFF"));
        QCOMPARE(texts.at(1)->property("color").value<QColor>(), QColor("#000000"));

        QSignalSpy selected(scene.find("pills"), SIGNAL(selected(QVariant)));
        const QPointF centre = texts.at(1)->mapToScene({texts.at(1)->width() / 2, texts.at(1)->height() / 2});
        // Clicking the second pill reports its id once.
        QTest::mouseClick(scene.window(), Qt::LeftButton, {}, centre.toPoint());
        QCOMPARE(selected.size(), 1);
        QCOMPARE(selected.first().first().toString(), QStringLiteral("draft"));
    }

    void sectionStateAction_data()
    {
        QTest::addColumn<QByteArray>("action");
        QTest::addColumn<bool>("shown");

        // The action button appears only with both a label and a handler; the handler increments
        // the window's `ran`.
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
        // The click lands where the button sits even when it is hidden, and `ran` must then stay
        // 0.
        scene.click("sectionStateAction");
        QCOMPARE(scene.window()->property("ran").toInt(), shown ? 1 : 0);
    }

    void icon_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<bool>("drawn");

        // Known names draw; an unknown name, a path that climbs out of the icon set and an empty
        // name must not, and `valid` says which.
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
        // A colour far from white, so its pixels stand apart from the window's background.
        const QColor ink("#993556");
        Scene scene(*m_engine,
                    "Icon { objectName: 'icon'; x: 8; y: 8; size: 48; color: '" + ink.name().toUtf8() +
                        "'; name: '" + name.toUtf8() + "' }",
                    {64, 64});
        QVERIFY(scene.ready());
        QCOMPARE(scene.find("icon")->property("valid").toBool(), drawn);
        // Converted to RGB32 so colours compare without alpha.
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
        // More than 20 exact ink pixels count as drawn, and no pixel may be off the ink-over-white
        // blend in any row.
        QCOMPARE(exact > 20, drawn);
        QCOMPARE(other, 0);
    }

    void sheetHeights_data()
    {
        // Columns: the window height, the keyboard height, the bottom inset and the expected
        // largest picker height.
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
        // The editor limit is checked once with 1000 → 920, the same in every row.
        QCOMPARE(SheetLayout::editorMaxHeight(1000), 920.0);
    }

    void pickerSearch_data()
    {
        // Columns: the search text, the labels shown and, for each shown row, the group titled
        // there or an empty string.
        QTest::addColumn<QString>("search");
        QTest::addColumn<QStringList>("shown");
        QTest::addColumn<QStringList>("groupStarts");

        QTest::newRow("everything") << QString() << QStringList{"Euro", "US dollar", "Serbian dinar", "Yen"}
                                    << QStringList{"Europe", "America", "Europe", "Asia"};
        // Matching ignores case and also looks in the hint, as the rsd row shows.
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
            // A group is recorded only on rows where GroupStartRole marks a new group.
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
        // Multiple choice capped at two; the fourth option is disabled.
        model.setMaximum(2);
        model.setOptions(
            {option("a", "A"), option("b", "B"), option("c", "C"), option("d", "D", {}, {}, true)});
        // toggle() returns whether the selection changed.
        QVERIFY(model.toggle(0));
        QVERIFY(model.toggle(1));
        QVERIFY(model.atMaximum());
        // At the maximum a third option is refused and its row reports not selectable.
        QVERIFY(!model.toggle(2));
        QCOMPARE(model.data(model.index(2), PickerModel::SelectableRole).toBool(), false);
        QCOMPARE(model.selection(), (QVariantList{"a", "b"}));
        // Dropping a frees a place, so c is accepted.
        QVERIFY(model.toggle(0));
        QVERIFY(model.toggle(2));
        QCOMPARE(model.selection(), (QVariantList{"b", "c"}));
        // A disabled option is refused even below the maximum.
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
        // open is a QML method, so it is invoked by name.
        QMetaObject::invokeMethod(picker, "open");
        QTRY_VERIFY(isOpen(picker));
        QSignalSpy picked(picker, SIGNAL(picked(QVariant)));
        // The keys reach the search field and filter out every option.
        scene.type("zzz");
        QCOMPARE(scene.read("pickerList", "count").toInt(), 0);
        QVERIFY(scene.item("pickerNone")->isVisible());
        QVERIFY(scene.item("pickerEmpty")->isVisible());
        QCOMPARE(scene.read("pickerEmpty", "text").toString(), QStringLiteral("Nothing found"));
        // The none row stays above the empty message.
        QVERIFY(scene.item("pickerNone")->mapToScene({}).y() < scene.item("pickerEmpty")->mapToScene({}).y());
        scene.click("pickerNone");
        QCOMPARE(picked.size(), 1);
        // Choosing none reports a null value, after which the sheet closes.
        QVERIFY(picked.first().first().isNull());
        QTRY_VERIFY(!picker->property("visible").toBool());
    }

    void confirmDialog_data()
    {
        // Columns: whether the dialog is destructive, how it is answered and whether it must end
        // confirmed rather than cancelled.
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
            // Initial focus is on Cancel for a destructive dialog, so a plain Enter cancels it,
            // and on the action for a harmless one.
            QTRY_VERIFY(scene.item(destructive ? "confirmCancel" : "confirmAction")->hasActiveFocus());

            // The last case presses at (4,4), outside the dialog, which must count as a cancel.
            if (how == "action")
                scene.click("confirmAction");
            else if (how == "cancel")
                scene.click("confirmCancel");
            else if (how == "enter")
                scene.key(Qt::Key_Return);
            else if (how == "tab enter") {
                // From Cancel, Tab moves to the action, and the keypad Enter then confirms like
                // Return.
                scene.key(Qt::Key_Tab);
                QVERIFY(scene.item("confirmAction")->hasActiveFocus());
                scene.key(Qt::Key_Enter);
            } else if (how == "escape")
                scene.key(Qt::Key_Escape);
            else
                QTest::mouseClick(scene.window(), Qt::LeftButton, {}, QPoint(4, 4));

            QTRY_VERIFY(!dialog->property("visible").toBool());
            // The counts add up over the rounds while the other signal never fires.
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
        // sheetTrailing is the sheet's save action: a click asks to save once and the sheet stays
        // open.
        scene.click("sheetTrailing");
        QCOMPARE(save.size(), 1);
        // While saving, the save action is hidden.
        sheet->setProperty("saving", true);
        QVERIFY(!scene.item("sheetTrailing")->isVisible());
        QVERIFY(isOpen(sheet));
        // Cancel is held while the save is under way, from the keyboard too.
        scene.key(Qt::Key_Escape);
        QVERIFY(isOpen(sheet));
        sheet->setProperty("saving", false);
        // Once saving ends, Escape closes the sheet.
        scene.key(Qt::Key_Escape);
        QTRY_VERIFY(!sheet->property("visible").toBool());
    }

    // The picture itself: the curve's colour where the points are computed, the gradient
    // under it, the panel above it.
    void chartCurveAtComputedPoints()
    {
        Scene scene(*m_engine,
                    "SalesAreaChart { objectName: 'chart'; x: 20; y: 20; width: 600; language: 'en'; "
                    "currency: 'EUR'; values: " +
                        qmlList(kDays) + "; dates: " + qmlDays("2026-03-02", 10) + " }",
                    {640, 260});
        QVERIFY(scene.ready());
        auto *plot = qobject_cast<SalesAreaPlot *>(scene.find("salesPlot"));
        QVERIFY(plot);
        // The plot is 160 high, so its inner area runs from 16 to 152, as in the geometry tests.
        QCOMPARE(plot->height(), 160.0);
        const QImage image = scene.grab().convertToFormat(QImage::Format_RGB32);
        const SalesChartGeometry geometry = plot->chartGeometry();
        QCOMPARE(geometry.points().size(), kDays.size());
        for (const QPointF &point : geometry.points()) {
            // Geometry points are in plot coordinates; mapToScene turns them into window pixels of
            // the image.
            const QPointF at = plot->mapToScene(point);
            QVERIFY2(drawnNear(image, at, kCurve),
                     qPrintable(QStringLiteral("no curve at %1,%2").arg(at.x()).arg(at.y())));
            // Well above a low day there is only the panel.
            if (point.y() > 100) {
                // Days below y 100, such as 0, 40, 80, 90 and 120 of the 500 peak, leave the spot
                // 30 below the inner top to the panel alone.
                const QPointF above = plot->mapToScene({point.x(), geometry.inner().top() + 30});
                QCOMPARE(image.pixelColor(above.toPoint()), kPanel);
            }
        }
        // Faint grid lines, one pixel each, at the inner top and each third below it (the bottom
        // one lies under the last day's curve).
        const QColor gridColour = blend(kPanel, Qt::black, 0.06);
        // The top three lines must each be one pixel of the blended colour, with the panel two
        // pixels below.
        for (qreal y : geometry.gridLineYs().mid(0, 3)) {
            // Sampled one pixel left of the inner right edge.
            const QPointF on = plot->mapToScene({geometry.inner().right() - 1, y});
            QVERIFY2(drawnNear(image, on, gridColour, 0, 2), qPrintable(QStringLiteral("grid at %1").arg(y)));
            QCOMPARE(image.pixelColor(on.toPoint() + QPoint(0, 2)), kPanel);
        }
        // Under the peak the fill fades from 22 % at the inner top to nothing at the bottom line.
        const QPointF peak = geometry.points().at(6);
        const QRectF inner = geometry.inner();
        // Expected fill at height y: 22 % of the curve colour at the inner top, falling linearly
        // to 0 at the bottom line, e.g. 11 % halfway.
        const auto fillAt = [&](qreal y) {
            return blend(kPanel, kCurve, 0.22 * (inner.bottom() - y) / inner.height());
        };
        // Three heights under the peak, offset by half a pixel to hit pixel centres.
        for (qreal y : {inner.top() + 10, inner.center().y() + 4, inner.bottom() - 3})
            QVERIFY2(drawnNear(image, plot->mapToScene({peak.x() + 0.5, y + 0.5}), fillAt(y + 0.5), 0, 3),
                     qPrintable(QStringLiteral("fill at %1").arg(y)));
    }

    // The previous period is drawn dashed only while its values are set.
    void chartPreviousPeriodDashed()
    {
        Scene scene(
            *m_engine,
            "SalesAreaChart { objectName: 'chart'; x: 20; y: 20; width: 600; language: 'en'; "
            "currency: 'EUR'; currentLabel: 'This period'; previousLabel: 'Previous period'; values: " +
                qmlList(kDays) + "; dates: " + qmlDays("2026-03-02", 10) + " }",
            {640, 280});
        QVERIFY(scene.ready());
        auto *plot = qobject_cast<SalesAreaPlot *>(scene.find("salesPlot"));
        QObject *chart = scene.find("chart");
        // The plot's rectangle in window pixels, the area searched for grey.
        const QRect area = plot->mapRectToScene(plot->boundingRect()).toRect();
        const auto greyPixels = [&] {
            const QImage image = scene.grab().convertToFormat(QImage::Format_RGB32);
            int count = 0;
            // Right of the value axis' labels, whose smoothed edges come close to the grey.
            for (int y = area.top(); y <= area.bottom(); ++y)
                for (int x = area.left() + 100; x <= area.right(); ++x)
                    count += drawnNear(image, {qreal(x), qreal(y)}, kPrevious, 0, 20) ? 1 : 0;
            return count;
        };
        // Without previous values no grey is drawn and the legend entry is hidden.
        QCOMPARE(greyPixels(), 0);
        QVERIFY(!scene.item("chartLegendPrevious")->isVisible());

        // A flat previous period at 250: half the scale of the 500 peak.
        chart->setProperty("previousValues", QVariantList(10, 250));
        QVERIFY(scene.item("chartLegendPrevious")->isVisible());
        QVERIFY(greyPixels() > 100);
        const QImage image = scene.grab().convertToFormat(QImage::Format_RGB32);
        const qreal lineY = plot->chartGeometry().previousPoints().at(1).y();
        // The flat 250 lies at 152 − 136 · 250/500 = 84.
        QCOMPARE(lineY, 16 + 136 / 2.0);
        int changes = 0;
        bool wasGrey = false;
        // Along its first stretch, away from the current curve: dashes and gaps take turns.
        const QPointF from = plot->mapToScene({plot->chartGeometry().points().at(0).x() + 20, lineY});
        // Scans 40 pixels along that height, from 20 right of the first day.
        for (int x = int(from.x()); x < int(from.x()) + 40; ++x) {
            const bool grey = drawnNear(image, {qreal(x), from.y()}, kPrevious, 0, 20);
            changes += grey != wasGrey ? 1 : 0;
            wasGrey = grey;
        }
        // Six colour changes mean at least three dashes with gaps between them.
        QVERIFY2(changes >= 6, qPrintable(QString::number(changes)));

        // Clearing the values takes the line and its legend entry away again.
        chart->setProperty("previousValues", QVariantList());
        QCOMPARE(greyPixels(), 0);
        QVERIFY(!scene.item("chartLegendPrevious")->isVisible());
    }

    // Left/Right walk the crosshair day by day when the chart has the keyboard; the tooltip
    // follows with both periods' figures and stays inside the chart; the mouse does the same.
    void chartCrosshairFollowsKeys()
    {
        Scene scene(*m_engine,
                    "Column { Button { objectName: 'before'; width: 200; label: 'Before' }\n"
                    "SalesAreaChart { objectName: 'chart'; width: 600; language: 'en'; currency: 'EUR'; "
                    "currentLabel: 'This period'; previousLabel: 'Previous period'; values: " +
                        qmlList(kDays) + "; dates: " + qmlDays("2026-03-02", 10) +
                        "; previousValues: [60, 10]; previousDates: " + qmlDays("2026-02-20", 2) + " } }",
                    {640, 320});
        QVERIFY(scene.ready());
        auto *plot = qobject_cast<SalesAreaPlot *>(scene.find("salesPlot"));
        QQuickItem *tooltip = scene.item("chartTooltip");
        QVERIFY(!tooltip->isVisible());
        scene.item("before")->forceActiveFocus();
        scene.key(Qt::Key_Tab);
        // Tab from the button must give the chart keyboard focus.
        QVERIFY(scene.item("chart")->hasActiveFocus());

        struct Step {
            Qt::Key key;
            int index;
            const char *title;
            const char *current;
            const char *previous;
        };
        // The previous period has two days, so from day 2 its figure is a dash; Left steps back
        // one day.
        const QList<Step> steps{{Qt::Key_Right, 0, "Mon, Mar 2", "€120", "€60"},
                                {Qt::Key_Right, 1, "Tue, Mar 3", "€0", "€10"},
                                {Qt::Key_Right, 2, "Wed, Mar 4", "€340", "—"},
                                {Qt::Key_Left, 1, "Tue, Mar 3", "€0", "€10"}};
        for (const Step &step : steps) {
            scene.key(step.key);
            QCOMPARE(plot->activeIndex(), step.index);
            QVERIFY(tooltip->isVisible());
            QCOMPARE(scene.read("tooltipTitle", "text").toString(), QString::fromUtf8(step.title));
            QCOMPARE(scene.read("tooltipCurrent", "text").toString(), QString::fromUtf8(step.current));
            QCOMPARE(scene.read("tooltipPrevious", "text").toString(), QString::fromUtf8(step.previous));
            const qreal crosshair = plot->mapToScene({plot->activeX(), 0}).x();
            // The tooltip starts right of the crosshair.
            QVERIFY(tooltip->mapToScene({}).x() > crosshair);
            // The crosshair is drawn where the day is, up to the inner top, far from these days' curve.
            const QImage image = scene.grab().convertToFormat(QImage::Format_RGB32);
            const QPointF high = plot->mapToScene({plot->activeX(), plot->chartGeometry().inner().top() + 4});
            // The crosshair is drawn in the previous period's colour near the inner top, within 4
            // per channel.
            QVERIFY(drawnNear(image, high, kPrevious, 0, 4));
        }

        // At the far end the tooltip turns to the crosshair's left rather than leave the chart.
        for (int i = 0; i < 12; ++i)
            scene.key(Qt::Key_Right);
        // Twelve more Right presses stop on the last day, 9.
        QCOMPARE(plot->activeIndex(), 9);
        QCOMPARE(scene.read("tooltipCurrent", "text").toString(), QStringLiteral("€0"));
        const qreal crosshair = plot->mapToScene({plot->activeX(), 0}).x();
        // There the tooltip's right edge is left of the crosshair.
        QVERIFY(tooltip->mapToScene({tooltip->width(), 0}).x() < crosshair);

        // Escape puts the crosshair away and hides the tooltip.
        scene.key(Qt::Key_Escape);
        QCOMPARE(plot->activeIndex(), -1);
        QVERIFY(!tooltip->isVisible());

        // The mouse picks the nearest day; leaving the chart puts the crosshair away.
        const QPointF fifth = plot->mapToScene(plot->chartGeometry().points().at(4) + QPointF(10, 0));
        // Ten pixels right of day 4 is still nearer day 4 than day 5; QTRY waits for the move to
        // be handled.
        QTest::mouseMove(scene.window(), fifth.toPoint());
        QTRY_COMPARE(plot->activeIndex(), 4);
        QVERIFY(tooltip->isVisible());
        QTest::mouseMove(scene.window(), plot->mapToScene(plot->chartGeometry().points().at(7)).toPoint());
        QTRY_COMPARE(plot->activeIndex(), 7);
        QCOMPARE(scene.read("tooltipCurrent", "text").toString(), QStringLiteral("€220"));
        // (620, 310) lies outside the 600-wide chart, so the crosshair goes away.
        QTest::mouseMove(scene.window(), QPoint(620, 310));
        QTRY_COMPARE(plot->activeIndex(), -1);
    }

    void barList()
    {
        Scene scene(*m_engine,
                    "HorizontalBarList { objectName: 'bars'; x: 20; y: 20; width: 400; language: 'en'\n"
                    "  entries: [{label: 'Instagram', value: 1500}, {label: '<b>Other</b>', value: 3}] }");
        QVERIFY(scene.ready());
        QList<QQuickItem *> bars = scene.items("bar");
        QCOMPARE(bars.size(), 2);
        // Widths are percents of the 400-wide list: 1500 is the largest and fills it; 3/1500 = 0.2
        // % is raised to the 2 % floor, 8.
        QCOMPARE(bars.at(0)->width(), 400.0);
        QCOMPARE(bars.at(1)->width(), 8.0); // never under 2 %
        QCOMPARE(bars.at(1)->opacity(), 1.0);
        const QList<QQuickItem *> values = scene.items("barValue");
        QCOMPARE(values.at(0)->property("text").toString(), QStringLiteral("1.5K"));
        const QList<QQuickItem *> labels = scene.items("barLabel");
        // Labels are plain text, so the markup in the second label shows as typed.
        QCOMPARE(labels.at(1)->property("textFormat").toInt(), int(Qt::PlainText));
        // The label takes at most 280 of the 400.
        QVERIFY(labels.at(0)->width() <= 280);

        // A single zero entry: 10 % gives 40 wide, faded to 0.4.
        scene.find("bars")->setProperty("entries", QVariantList{QVariantMap{{"label", "a"}, {"value", 0}}});
        bars = scene.items("bar");
        QCOMPARE(bars.size(), 1);
        QCOMPARE(bars.at(0)->width(), 40.0);
        QCOMPARE(bars.at(0)->opacity(), 0.4);
    }

    void funnelStep_data()
    {
        // Columns: the drop as a QML literal, whether it shows, its text and its colour.
        QTest::addColumn<QByteArray>("drop");
        QTest::addColumn<bool>("shown");
        QTest::addColumn<QString>("text");
        QTest::addColumn<QColor>("colour");

        QTest::newRow("a loss") << QByteArray("12.345") << true << u"\u221212.3%"_qs << QColor("#993556");
        QTest::newRow("none lost") << QByteArray("0") << true << QStringLiteral("0.0%") << QColor("#0F6E56");
        // A null drop marks a step without one, and nothing is shown.
        QTest::newRow("first step") << QByteArray("null") << false << QString() << QColor();
    }

    void funnelStep()
    {
        QFETCH(QByteArray, drop);
        QFETCH(bool, shown);
        QFETCH(QString, text);
        QFETCH(QColor, colour);
        Scene scene(*m_engine, "FunnelStep { x: 20; y: 20; width: 400; language: 'en'; stepIndex: 5; "
                               "stepKey: 'order_created'; label: 'Created an order'; count: 4; "
                               "largestCount: 400; inferred: true; inferredText: 'estimate'; "
                               "dropLabel: 'drop'; dropFromPrevPct: " +
                                   drop + " }");
        QVERIFY(scene.ready());
        // The step index is put in front of the label.
        QCOMPARE(scene.read("funnelLabel", "text").toString(), QStringLiteral("5. Created an order"));
        QCOMPARE(scene.read("funnelCount", "text").toString(), QStringLiteral("4"));
        QVERIFY(scene.item("funnelInferred")->isVisible());
        // 4 of 400 is 1 %, drawn at the 2 % floor of 400, 8.
        QCOMPARE(scene.item("funnelBar")->width(), 8.0); // 1 % is drawn as 2 %
        // The colour of the order_created key, as in funnelCountAndColour.
        QCOMPARE(scene.read("funnelBar", "color").value<QColor>(), QColor("#534AB7"));
        QCOMPARE(scene.item("funnelDrop")->isVisible(), shown);
        if (shown) {
            QCOMPARE(scene.read("funnelDrop", "text").toString(), text);
            QCOMPARE(scene.read("funnelDrop", "color").value<QColor>(), colour);
        }
    }

    // Only makes a picture (screens/components.png) of every element for people to look at, in
    // English, and the charts also in Russian (alone in screens/charts-en.png, charts-ru.png): it
    // checks nothing of what the elements show and fails only when one cannot be made. The
    // tests above check the elements.
    void gallery()
    {
        // A 1240 × 840 scene of the plain elements in three columns, grabbed first.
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

        // Each popup gets its own 400 × 560 window and is opened before the grab; all share the
        // objectName popup.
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

        // The charts, in English and in Russian side by side, each with its tooltip open.
        QList<QImage> charts;
        for (const ChartTexts &texts : {kEnglishCharts, kRussianCharts}) {
            Scene scene(*m_engine, chartGallery(texts), {620, 960});
            QVERIFY(scene.ready());
            // Day 17 of the first chart is made active so the picture shows its tooltip.
            scene.find("galleryChart")->setProperty("activeIndex", 17);
            QTRY_VERIFY(scene.item("chartTooltip")->isVisible());
            charts << scene.grab();
        }
        QDir().mkpath(QStringLiteral("screens"));
        QVERIFY(charts.at(0).save(QStringLiteral("screens/charts-en.png")));
        QVERIFY(charts.at(1).save(QStringLiteral("screens/charts-ru.png")));

        // Three rows: the main scene alone, the popups side by side and the two chart images.
        const QList<QList<QImage>> rows{{shots.first()}, shots.mid(1), charts};
        const int gap = 16;
        // Each row is a gap plus each shot's width and a gap; the height is a gap plus each row's
        // tallest shot and a gap.
        int width = 0;
        int height = gap;
        for (const QList<QImage> &row : rows) {
            int rowWidth = gap;
            int rowHeight = 0;
            for (const QImage &shot : row) {
                rowWidth += shot.width() + gap;
                rowHeight = std::max(rowHeight, shot.height());
            }
            width = std::max(width, rowWidth);
            height += rowHeight + gap;
        }
        QImage sheet(width, height, QImage::Format_RGB32);
        sheet.fill(QColor("#D0CEC8"));
        QPainter painter(&sheet);
        int y = 0;
        for (const QList<QImage> &row : rows) {
            // A row of one shot starts at the left edge, the others one gap in.
            int x = row.size() == 1 ? 0 : gap;
            int rowHeight = 0;
            for (const QImage &shot : row) {
                painter.drawImage(x, y, shot);
                x += shot.width() + gap;
                rowHeight = std::max(rowHeight, shot.height());
            }
            y += rowHeight + gap;
        }
        painter.end();
        QDir().mkpath(QStringLiteral("screens"));
        QVERIFY(sheet.save(QStringLiteral("screens/components.png")));
    }
};

// QTEST_MAIN makes the application and runs every private slot in order; the moc include is needed
// because a Q_OBJECT class is declared in this .cpp file.
QTEST_MAIN(TestComponents)
#include "tst_components.moc"
