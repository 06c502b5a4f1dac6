// SPDX-License-Identifier: MIT
// The rules' data in one number: two games whose numbers differ would part
// at the first rock or saucer, so the host of a network game refuses a peer
// whose number is not its own.
//
// It covers what a build or an installation may change without changing the
// code: the rock outlines (as given, section by section), the rocks' and
// saucers' tables, the ships' start and the sine tables the game turns by.
#pragma once

#include <QStringList>

#include <cstdint>

class TLookupTable;

std::uint32_t RulesChecksum(const QStringList& Outlines, const TLookupTable& Table);
