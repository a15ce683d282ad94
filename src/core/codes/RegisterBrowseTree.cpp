// Directory nodes and their registers for the register browser (see RegisterBrowseTree.h).
#include "RegisterBrowseTree.h"

#include "Directory.h"
#include "ParamTable.h"

#include <algorithm>
#include <array>

namespace {

constexpr int kTypeSlots = 10;
constexpr int kAccessCodeBrowseDirectory = 4;

// Offered when the directory is known, is not the access-code directory and is not of the Command
// kind.
bool Offered(int directory)
{
    const DirectoryInfo* info = Directory(directory);
    return info && directory != kAccessCodeBrowseDirectory && info->kind != DirectoryKind::Command;
}

} // namespace

QString RegisterBrowseLabel(const ParamDef& def)
{
    return def.DisplayName();
}

std::vector<RegisterBrowseNode> RegisterBrowseTree(bool numericOnly)
{
    // Nodes are kept in two runs, run data first, and joined at the end; a node's position
    // is remembered per directory so later entries of the same directory find it.
    std::vector<RegisterBrowseNode> runData;
    std::vector<RegisterBrowseNode> configuration;
    // Per directory: the run its node went into and the node's index there. An index is kept, not
    // a pointer, because a later push_back into the same run may move its nodes.
    std::array<std::pair<std::vector<RegisterBrowseNode>*, size_t>, ParamTable::kDirectoryCount> made{};

    for (int type = 0; type < kTypeSlots; ++type) {
        for (int directory = 0; directory < ParamTable::kDirectoryCount; ++directory) {
            const std::span<const ParamDef> entry = ParamTable::Slot(type, directory);
            if (entry.empty() || !Offered(directory))
                continue;
            auto& [run, position] = made[directory];
            if (!run) {
                const DirectoryInfo* info = Directory(directory);
                run = info->kind == DirectoryKind::RunData ? &runData : &configuration;
                position = run->size();
                // A directory's node is made at its first non-empty slot; runs keep that order, so
                // nodes follow the type slot in which each directory first has entries, then
                // directory number.
                run->push_back({directory, QString::fromLatin1(info->title), {}});
            }
            std::vector<const ParamDef*>& children = (*run)[position].children;
            // This test comes after the node is made, so with numericOnly a directory whose
            // entries are all Text still gets a node, with no children.
            if (numericOnly && static_cast<ValueType>(type) == ValueType::Text)
                continue;
            for (const ParamDef& def : entry)
                children.push_back(&def);
            // Re-sorted after each slot's entries are added; stable, so entries whose labels
            // differ only in case keep the order of type slot, then table order.
            std::stable_sort(children.begin(), children.end(), [](const ParamDef* a, const ParamDef* b) {
                return RegisterBrowseLabel(*a).compare(RegisterBrowseLabel(*b), Qt::CaseInsensitive) < 0;
            });
        }
    }

    // Run-data nodes come first, then configuration nodes, each run in its own order.
    std::vector<RegisterBrowseNode> tree = std::move(runData);
    tree.insert(tree.end(), std::make_move_iterator(configuration.begin()), std::make_move_iterator(configuration.end()));
    return tree;
}
