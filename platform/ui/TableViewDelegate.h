// TableViewDelegate: the table's look and the user's actions, on top of the scroll calls. A height
// answered with nothing means the table's own (rowHeight, sectionHeaderHeight ...); every method is
// optional.
#pragma once

#include "platform/ui/IndexPath.h"
#include "platform/ui/ScrollViewDelegate.h"
#include "platform/ui/TableViewDataSource.h"

#include <optional>

namespace vorlo {

struct TableViewDelegate : ScrollViewDelegate {
    virtual std::optional<double> heightForRowAtIndexPath(TableView& /*tableView*/, const IndexPath& /*indexPath*/) { return std::nullopt; }
    virtual std::optional<double> heightForHeaderInSection(TableView& /*tableView*/, int /*section*/) { return std::nullopt; }
    virtual std::optional<double> heightForFooterInSection(TableView& /*tableView*/, int /*section*/) { return std::nullopt; }
    virtual std::shared_ptr<View> viewForHeaderInSection(TableView& /*tableView*/, int /*section*/) { return nullptr; }
    virtual std::shared_ptr<View> viewForFooterInSection(TableView& /*tableView*/, int /*section*/) { return nullptr; }

    virtual void willDisplayCell(TableView& /*tableView*/, TableViewCell& /*cell*/, const IndexPath& /*indexPath*/) { }
    virtual void didEndDisplayingCell(TableView& /*tableView*/, TableViewCell& /*cell*/, const IndexPath& /*indexPath*/) { }

    // The row that a tap selects: the one given, another, or none to refuse.
    virtual std::optional<IndexPath> willSelectRowAtIndexPath(TableView& /*tableView*/, const IndexPath& indexPath) { return indexPath; }
    virtual void didSelectRowAtIndexPath(TableView& /*tableView*/, const IndexPath& /*indexPath*/) { }
    virtual std::optional<IndexPath> willDeselectRowAtIndexPath(TableView& /*tableView*/, const IndexPath& indexPath) { return indexPath; }
    virtual void didDeselectRowAtIndexPath(TableView& /*tableView*/, const IndexPath& /*indexPath*/) { }

    virtual TableViewCellEditingStyle editingStyleForRowAtIndexPath(TableView& /*tableView*/, const IndexPath& /*indexPath*/)
    {
        return TableViewCellEditingStyle::Delete;
    }
    virtual std::string titleForDeleteConfirmationButtonForRowAtIndexPath(TableView& /*tableView*/, const IndexPath& /*indexPath*/)
    {
        return "Delete";
    }
};

}
