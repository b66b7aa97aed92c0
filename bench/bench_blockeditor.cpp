// A keystroke in the block editor's model: a long document against a short one. The model
// keeps each block's JSON between edits, so only the typed block is written again.
#include "blocks/BlockDocument.h"
#include "blocks/BlockEditorModel.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QJsonArray>
#include <algorithm>
#include <cstdio>

using namespace tivora;

namespace {

constexpr int kKeystrokes = 400;

QString documentOf(int blockCount)
{
    QJsonArray blocks;
    for (int i = 0; i < blockCount; ++i) {
        blocks.append(i % 3 == 0 ? createHeaderBlock(QStringLiteral("Heading %1").arg(i), 2)
                      : i % 3 == 1
                          ? createParagraphBlock(QStringLiteral("A paragraph of some length &amp; an "
                                                                "entity, number %1.")
                                                     .arg(i))
                          : createListBlock(QStringLiteral("unordered"),
                                            {QStringLiteral("one"), QStringLiteral("two")}));
    }
    return blockDocumentText(createBlockDocument(blocks));
}

// Median time of one keystroke in the middle paragraph, the report included.
double keystrokeMs(int blockCount)
{
    BlockEditorModel model;
    model.setValue(documentOf(blockCount));
    const int row = (blockCount / 2 / 3) * 3 + 1;
    qsizetype reportedSize = 0;
    QObject::connect(&model, &BlockEditorModel::edited,
                     [&](const QString &value) { reportedSize = value.size(); });
    QString typed;
    QList<double> times;
    for (int i = 0; i < kKeystrokes; ++i) {
        typed.append(QLatin1Char('a' + i % 26));
        QElapsedTimer timer;
        timer.start();
        model.setText(row, typed);
        times.append(double(timer.nsecsElapsed()) / 1e6);
    }
    std::sort(times.begin(), times.end());
    std::printf("  %4d blocks: %.4f ms (document %lld characters)\n", blockCount, times.at(times.size() / 2),
                static_cast<long long>(reportedSize));
    return times.at(times.size() / 2);
}

} // namespace

int main(int argc, char *argv[])
{
    QCoreApplication app(argc, argv);
    std::printf("\nA keystroke in the block editor's model (median of %d)\n", kKeystrokes);
    const double shortMs = keystrokeMs(5);
    const double longMs = keystrokeMs(500);
    std::printf("  ratio %.2f\n\n", longMs / shortMs);
    return 0;
}
