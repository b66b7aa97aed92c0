#pragma once

#include <QAbstractListModel>
#include <QByteArray>
#include <QJsonArray>
#include <QJsonObject>
#include <QList>
#include <QStringList>

namespace tivora {

// The block editor's rows: one per block of the working document, with the texts the inputs show
// (decoded once, when the row is loaded). Edits change one row and say so through `contentEdited`;
// the document's JSON text is only assembled when read (`value`, or `edited` while something
// listens to it), from per-row JSON kept between edits, so a keystroke costs about the same in a
// long document as in a short one.
// A plain library class: the QML component reaches it through the screen that embeds the editor.
class BlockEditorModel : public QAbstractListModel {
    Q_OBJECT
    Q_PROPERTY(QString value READ value WRITE setValue NOTIFY valueChanged)
    Q_PROPERTY(int count READ rowCount NOTIFY countChanged)
    // Shown in the first block while it is an empty paragraph.
    Q_PROPERTY(QString placeholder READ placeholder WRITE setPlaceholder NOTIFY placeholderChanged)

public:
    enum Role {
        BlockIdRole = Qt::UserRole + 1,
        TypeRole,
        TypeLabelRole,
        EditableRole,
        TextRole,
        LevelRole,
        StyleRole,
        ItemsRole,
        CaptionRole,
        ImageUrlRole,
        DataPreviewRole,
        PlaceholderRole, // of the block's main text input
    };
    Q_ENUM(Role)

    // What the add-block menu adds (an image is added with its uploaded URL, addImage).
    enum BlockKind { Paragraph, Header, BulletedList, NumberedList, Quote, Delimiter };
    Q_ENUM(BlockKind)

    explicit BlockEditorModel(QObject *parent = nullptr);

    int rowCount(const QModelIndex &parent = {}) const override;
    QVariant data(const QModelIndex &index, int role) const override;
    QHash<int, QByteArray> roleNames() const override;

    // The document's JSON text: what was last set, or the working document after edits.
    QString value() const;
    // A value equal to the last one set or reported changes nothing; another one replaces the
    // working document when it holds blocks (stored plain text becomes one paragraph).
    void setValue(const QString &value);

    QString placeholder() const { return m_placeholder; }
    void setPlaceholder(const QString &placeholder);

    // Each returns the row (or item) that takes the focus afterwards, -1 when nothing changed.
    Q_INVOKABLE int addBlock(int kind, int afterRow = -1);
    Q_INVOKABLE int addImage(const QString &url, int afterRow = -1);
    Q_INVOKABLE int removeBlock(int row);
    Q_INVOKABLE int moveBlock(int row, int step);

    // The row of a block by its id, -1 when it is gone (an upload may outlive its block).
    Q_INVOKABLE int rowOf(const QString &blockId) const;

    Q_INVOKABLE void setText(int row, const QString &text);
    Q_INVOKABLE void setCaption(int row, const QString &caption);
    Q_INVOKABLE void setLevel(int row, int level);
    Q_INVOKABLE void setListStyle(int row, const QString &style);
    Q_INVOKABLE void setImageUrl(int row, const QString &url);

    Q_INVOKABLE void setItemText(int row, int item, const QString &text);
    // Enter in an item: an empty item after it.
    Q_INVOKABLE int insertItemAfter(int row, int item);
    Q_INVOKABLE int appendItem(int row);
    // The remove control; the last item removed leaves one empty item.
    Q_INVOKABLE int removeItem(int row, int item);
    // Backspace: removes the item only when it is empty and not the only one.
    Q_INVOKABLE int removeEmptyItem(int row, int item);

signals:
    void valueChanged();
    // Once per edit, with the new document's JSON text (assembled only while connected).
    void edited(const QString &value);
    // Once per edit, without the text: for a reader that takes `value` when it needs it.
    void contentEdited();
    void countChanged();
    void placeholderChanged();

private:
    struct Row {
        QJsonObject block;
        mutable QString json; // the block's JSON text; empty until needed after a change
        QString type;
        bool editable = false;
        QString text;
        QString caption;
        QStringList items;
        int level = 0;
        QString style;
        QString imageUrl;
        QString dataPreview;
    };

    static Row rowFor(const QJsonObject &block);
    bool sameBlocks(const QJsonArray &blocks) const;
    void load(const QJsonObject &document);
    bool isRow(int row) const { return row >= 0 && row < m_rows.size(); }
    bool isType(int row, QLatin1String type) const;
    bool isEditableList(int row) const;
    // Replaces the stored block of a row whose shown fields the caller already updated.
    void changeRow(int row, const QJsonObject &block, const QList<int> &roles);
    QJsonArray storedItems(int row) const;
    void writeItems(int row, const QJsonArray &stored, const QStringList &items);
    const QString &blockJson(int row) const;
    int insertRow(const QJsonObject &block, int afterRow);
    // Reports an edit; `editedRow` is the one row whose block changed, -1 for other edits.
    void report(int editedRow = -1);
    QString assemble() const;
    // The first row's placeholder differs; rows that become or stop being first learn it.
    void firstRowsChanged();

    QJsonObject m_envelope; // the document without its blocks
    QList<Row> m_rows;
    mutable QString m_value;
    mutable bool m_valueStale = false;
    int m_staleRow = -1; // the only row edited since the text was assembled, else -1
    QString m_placeholder;
    // The text of the blocks before and after the row typed in last, so that typing on in the
    // same row copies them instead of joining every block again.
    mutable int m_typingRow = -1;
    mutable QString m_before;
    mutable QString m_after;
};

} // namespace tivora
