// The line under a table: how many rows it shows, in words a person reads, and whether the
// end is followed.
#include <gtest/gtest.h>

#include <QLabel>

#include "platform/row_source.h"
#include "platform/row_table.h"
#include "tests/support/app_fixture.h"

namespace {

class CountedRows : public platform::RowSource {
public:
    std::size_t count = 0;
    std::span<const platform::TableColumn> columns() const override { return columns_; }
    std::size_t rowCount() override { return count; }
    void rowCells(std::size_t row, std::vector<std::string> &cells) override {
        cells.assign(1, std::to_string(row));
    }
    platform::RowTone rowTone(std::size_t) override { return platform::RowTone::Plain; }

private:
    static constexpr platform::TableColumn columns_[] = {{"Row", 0}};
};

// The label that counts the rows: the one that is not the pane's status line.
QString countText(platform::TablePane &pane) {
    for (QLabel *label : pane.findChildren<QLabel *>())
        if (label != pane.status() && label->text().contains(QLatin1String("row")))
            return label->text();
    return {};
}

struct CountCase {
    std::size_t rows;
    const char *shown;
};

class TableCount : public support::AppFixture, public ::testing::WithParamInterface<CountCase> {};

TEST_P(TableCount, SaysHowManyRowsInWords) {
    platform::TablePane pane(QStringLiteral("Rows"));
    CountedRows source;
    source.count = GetParam().rows;
    pane.table()->setSource(&source);
    pane.table()->refreshNow();
    EXPECT_EQ(countText(pane).toStdString(), GetParam().shown);
    pane.table()->setSource(nullptr);
}

INSTANTIATE_TEST_SUITE_P(Counts, TableCount,
                         ::testing::Values(CountCase{0, "0 rows, following the end"},
                                           CountCase{1, "1 row, following the end"},
                                           CountCase{2, "2 rows, following the end"}));

}  // namespace
