// A refused write as every editor shows it: its own box or the usual one,
// and one line on the status line, never two.

#include "data/Transaction.h"
#include "shell/Widgets.h"

#include <QApplication>
#include <QtTest>

// Lets a WriteOutcome sit in a QTest data column and be read back with QFETCH.
Q_DECLARE_METATYPE(orvanel::WriteOutcome)

using namespace orvanel;

// Each row calls showRefused once, then counts what reached the status line and what would have
// been a box. Handlers set in init catch both.
class TestRefusals : public QObject {
    Q_OBJECT
private slots:
    void init();
    void cleanup();
    void oneBoxAndOneStatusLine_data();
    void oneBoxAndOneStatusLine();

private:
    // Every text the write reporter received for the current row, in order.
    QStringList reports_;
    // Every message that would have been shown as a box, in order.
    QList<Message> boxes_;
};

void TestRefusals::init()
{
    // Runs before each row, so counts from one row never reach the next.
    reports_.clear();
    boxes_.clear();
    setWriteReporter([this](const QString& report) { reports_ << report; });
    setWholeMessageHandler([this](const Message& m) {
        boxes_ << m;
        // Answering at once means no real modal box waits for a click.
        return QMessageBox::Ok;
    });
}

void TestRefusals::cleanup()
{
    // Empty handlers stop later code from writing into this object's lists once the test is over.
    setWriteReporter({});
    setWholeMessageHandler({});
}

void TestRefusals::oneBoxAndOneStatusLine_data()
{
    QTest::addColumn<WriteOutcome>("outcome");
    QTest::addColumn<QString>("title");   // of the box; empty: no box
    QTest::addColumn<int>("reports");

    WriteOutcome told = WriteOutcome::refused(QStringLiteral("SHIP.HST: No space left on device"));
    // Marked as already reported, so its row expects the box but no second status line.
    told.reported = true;
    QTest::newRow("a box value refused") << WriteOutcome::refused(QStringLiteral("Warp must be 0 to 9")) << "Error" << 1;
    QTest::newRow("its own box") << WriteOutcome::refused(QStringLiteral("Too much fuel"), QStringLiteral("Fuel Error"))
                                 << "Fuel Error" << 1;
    QTest::newRow("the transaction told the status line") << told << "Error" << 0;
    // A refusal with no message gives neither a box nor a status line.
    QTest::newRow("the host said no") << WriteOutcome::refused({}) << "" << 0;
    QTest::newRow("written") << WriteOutcome::done() << "" << 0;
    QTest::newRow("shown as it now is") << WriteOutcome::showCurrent() << "" << 0;
}

void TestRefusals::oneBoxAndOneStatusLine()
{
    QFETCH(WriteOutcome, outcome);
    QFETCH(QString, title);
    QFETCH(int, reports);
    showRefused(nullptr, QStringLiteral("Ship 7 (Lenthu 1)"), outcome);
    QCOMPARE(reports_.size(), reports);
    // The expected line is built by notWrittenReport from the same name and message, so the row
    // checks the call and not the wording.
    if (reports == 1)
        QCOMPARE(reports_.first(), notWrittenReport(QStringLiteral("Ship 7 (Lenthu 1)"), outcome.message));
    QCOMPARE(boxes_.size(), title.isEmpty() ? 0 : 1);
    if (!title.isEmpty()) {
        QCOMPARE(boxes_.first().title, title);
        QCOMPARE(boxes_.first().text, outcome.message);
        QCOMPARE(boxes_.first().icon, QMessageBox::Warning);
    }
}

QTEST_MAIN(TestRefusals)
#include "test_refusals.moc"
