// TableViewDataSource: what a table asks for its content. The rows and the cells are required.
#pragma once

#include "platform/ui/IndexPath.h"

#include <memory>
#include <string>

namespace vorlo {

class TableView;
class TableViewCell;

enum class TableViewCellEditingStyle { None, Delete, Insert };

struct TableViewDataSource {
    virtual ~TableViewDataSource() = default;

    virtual int numberOfSectionsInTableView(TableView& /*tableView*/) { return 1; }
    virtual int numberOfRowsInSection(TableView& tableView, int section) = 0;
    virtual std::shared_ptr<TableViewCell> cellForRowAtIndexPath(TableView& tableView, const IndexPath& indexPath) = 0;
    // Used for a section that its delegate gives no header (footer) view; empty for none.
    virtual std::string titleForHeaderInSection(TableView& /*tableView*/, int /*section*/) { return {}; }
    virtual std::string titleForFooterInSection(TableView& /*tableView*/, int /*section*/) { return {}; }
    virtual bool canEditRowAtIndexPath(TableView& /*tableView*/, const IndexPath& /*indexPath*/) { return true; }
    // The delete button of a row was tapped; the data source removes the row and tells the table.
    virtual void commitEditingStyle(TableView& /*tableView*/, TableViewCellEditingStyle /*style*/, const IndexPath& /*indexPath*/) { }
};

}
