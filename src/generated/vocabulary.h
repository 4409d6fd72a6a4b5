// The "@vocab/graphic/v0" vocabulary as data: which keys each part of a document may carry.
#pragma once

#include <array>
#include <cstddef>
#include <optional>
#include <span>
#include <string_view>

namespace nestrel {

enum class Requirement { Required, Optional, Conditional };

struct KeyRule {
  std::string_view key;
  Requirement requirement;
};

struct RoleKeys {
  std::string_view role;
  std::span<const std::string_view> keys;      // geometry keys, in the order the writer emits them
  std::span<const std::string_view> required;  // the subset that must be present
};

struct PathOpcode {
  std::string_view name;
  int arity;
};

struct VocabularySource {
  std::string_view title;
  std::string_view status;
  std::string_view sha256;
};

extern const std::array<KeyRule, 11> ROOT_KEYS;
extern const std::array<KeyRule, 5> SPACE_KEYS;
extern const std::array<RoleKeys, 9> PRIMITIVES;
extern const std::array<std::string_view, 7> COMMON_KEYS;
extern const std::array<KeyRule, 10> TEXT_KEYS;
extern const std::array<KeyRule, 7> STROKE_KEYS;
extern const std::array<KeyRule, 3> FILL_KEYS;
extern const std::array<std::string_view, 6> TRANSFORM_KEYS;
extern const std::array<PathOpcode, 6> PATH_OPCODES;  // the code of an opcode is its index
extern const VocabularySource SOURCE;

// The row of PRIMITIVES for a role, or nothing when the role is not one of the nine.
const RoleKeys* roleKeys(std::string_view role);

// The code of a path opcode, or nothing when the vocabulary does not name it.
std::optional<int> opcodeCode(std::string_view name);

}  // namespace nestrel
