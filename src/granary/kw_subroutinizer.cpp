// The subroutinizer: moves byte sequences that repeat across the recoded
// Type 2 charstrings of a font set into global and local subroutines.
//
// The charstrings come in the recoded form: after each mask operator one byte
// gives the token's length (operator, that byte, mask bytes), and every
// charstring ends with the 4-byte separator 9, 0, 0, counter. Tokens are
// interned to small numbers and appended to one suffix automaton; its states
// whose strings repeat often enough become candidates, the candidates are
// weighed against each other (embedding, overlaps, nesting), selected,
// numbered with the Type 2 biases, and the charstrings are rewritten with
// calls.
#include <algorithm>
#include <cstdio>
#include <cstring>
#include <limits>
#include <new>
#include <string_view>
#include <unordered_map>
#include <unordered_set>
#include <vector>

#include "granary/knotwork.h"
#include "granary/kw_internal.h"
#include "granary/kw_recoder.h"

namespace {

constexpr int32_t kStateBlock = 5000;
constexpr int32_t kEdgeBlock = 5000;
constexpr int32_t kLinkBlock = 1000;

// Type 2 interpreters refuse an eleventh nested call.
constexpr int kMaxCallDepth = 10;
// The group list is 16 000 bytes of 4-byte entries, one kept for its end.
constexpr int32_t kGroupLimit = 3999;
// An INDEX holds its count in 16 bits.
constexpr int32_t kSetLimit = 65535;
constexpr int32_t kCountLimit = 65535;
// Adjustments stay within this, so savings are computed without overflow
// however many selections reach one candidate.
constexpr int64_t kAdjustLimit = int64_t(1) << 30;
// The allowance for weighing candidates: a fixed part and a part per token
// of the charstrings, far above what real fonts take.
constexpr int64_t kWorkFixed = int64_t(1) << 22;
constexpr int64_t kWorkPerToken = 64;
constexpr int64_t kBodyTokensPerToken = 4;

// The second selection pass, run once the call sizes are known, starts from
// unadjusted counts and lengths: with the first pass's adjustments kept, a
// selection made in both passes is counted twice against its neighbours, and
// the 35 URW fonts come out 81 582 bytes (3.8 %) larger.
constexpr bool kSecondPassFresh = true;

}  // namespace

// A pool of fixed-size blocks from the context's allocator. After a compile
// the blocks stay allocated and are handed out again (the used count goes
// back to 0), so a large font needs no allocation per node.
struct KW_POOL {
  OTC_ARRAY blocks;  // void*
  int32_t used;
  int32_t block_size;
  size_t element_size;
};

struct SA_STATE {
  int32_t len;         // tokens of the longest string
  int32_t link;        // suffix link, -1 for the root
  int32_t first_edge;  // -1: none
  int32_t end;         // token index just past one occurrence
  int32_t count;       // occurrences, saturating
  int32_t cls;         // font-dict class; -1 several, -2 none yet
  int32_t candidate;   // -1: none
  int32_t out_degree;
};

struct SA_EDGE {
  int32_t source;
  int32_t token;
  int32_t target;
  int32_t next;
};

// One embedding: `candidate` at `offset` tokens inside the record's owner.
struct SUBR_LINK {
  int32_t candidate;
  int32_t offset;
  int32_t next;
};

struct SUBROUTINIZER {
  KW_SUBR_INDEX global;
  KW_POOL states;
  KW_POOL edges;
  KW_POOL links;
};

namespace {

void PoolInit(KW_POOL* pool, int32_t block_size, size_t element_size) {
  otcArrayInit(&pool->blocks, 16, 16);
  pool->used = 0;
  pool->block_size = block_size;
  pool->element_size = element_size;
}

void PoolFree(KW_CONTEXT* kw, KW_POOL* pool) {
  auto* blocks = otcArrayItems<void*>(&pool->blocks);
  for (int32_t i = 0; i < pool->blocks.count; ++i)
    kwRelease(kw, blocks[i]);
  otcArrayFree(&pool->blocks);
  pool->blocks.count = 0;
  pool->used = 0;
}

template <class T>
T& PoolAt(const KW_POOL& pool, int32_t index) {
  auto* block = static_cast<T*>(otcArrayAt<void*>(&pool.blocks, index / pool.block_size));
  return block[index % pool.block_size];
}

// The index of a fresh element; a new block only when the free ones are used.
int32_t PoolTake(KW_CONTEXT* kw, KW_POOL* pool) {
  if (pool->used == std::numeric_limits<int32_t>::max()) kwError(kw, "out of memory");
  if (pool->used / pool->block_size >= pool->blocks.count) {
    // The slot is grown first, so the block is recorded as soon as it exists.
    otcArrayGrow(&pool->blocks, sizeof(void*), pool->blocks.count);
    void* block = kwAllocate(kw, size_t(pool->block_size) * pool->element_size);
    otcArrayItems<void*>(&pool->blocks)[pool->blocks.count++] = block;
  }
  return pool->used++;
}

struct Candidate {
  int32_t state;
  int32_t children;  // SUBR_LINK list, -1: none
  int32_t parents;
  int32_t start;   // token index of one occurrence
  int32_t tokens;  // its length in tokens
  int32_t length;  // L: bytes in the recoded form
  int32_t masks;   // m: mask operators inside, each with a byte not written
  int32_t count;   // n
  // Many selections can each take from one candidate: kept wide.
  int64_t count_adjust;
  int64_t length_adjust;
  int32_t call_size;
  int32_t cls;
  int32_t number;  // the subroutine number once numbered
  int32_t depth;   // call depth of its body once rewritten
  bool ends_with_endchar;
  bool is_global;
  uint8_t decision;  // kUndecided, kSelected, kRejected
  bool reduced_here;
  bool reduced_by_overlap;
};

constexpr uint8_t kUndecided = 0;
constexpr uint8_t kSelected = 1;
constexpr uint8_t kRejected = 2;

struct Note {
  int32_t start;  // token index
  int32_t end;
  int32_t candidate;
};

// The length of the token at `p` in the recoded form, cut at `left`.
int32_t TokenLength(const uint8_t* p, size_t left) {
  int32_t n = 1;
  const uint8_t b = p[0];
  if (b == kOpSeparator) {
    n = 4;
  } else if (b == 12 || (b >= 247 && b <= 254)) {
    n = 2;
  } else if (b == 28) {
    n = 3;
  } else if (b == 255) {
    n = 5;
  } else if (b == kOpHintmask || b == kOpCntrmask) {
    n = left > 1 ? std::max<int32_t>(p[1], 2) : 1;
  }
  return int32_t(std::min<size_t>(size_t(n), left));
}

// Copies a token as it is written: the length byte after a mask operator
// is the subroutinizer's own and goes.
int32_t FinalCopy(const uint8_t* p, int32_t length, uint8_t* out) {
  if ((p[0] == kOpHintmask || p[0] == kOpCntrmask) && length >= 2) {
    out[0] = p[0];
    std::memcpy(out + 1, p + 2, size_t(length - 2));
    return length - 1;
  }
  std::memcpy(out, p, size_t(length));
  return length;
}

}  // namespace

const CS_KIND kType2Kind = {
    "Type 2",    TokenLength, FinalCopy,    EncodeInteger, kMaxCallDepth, kOpHintmask,
    kOpCntrmask, kOpCallsubr, kOpCallgsubr, kOpReturn,     kOpEndchar,    kOpSeparator,
};

namespace {

class Subroutinizer {
 public:
  Subroutinizer(KW_CONTEXT* kw, int32_t font_count, KW_FONT* fonts)
      : kw_(kw),
        sr_(kw->subroutinizer),
        kind_(kw->charstring_kind != nullptr ? static_cast<const CS_KIND*>(kw->charstring_kind)
                                             : &kType2Kind),
        font_count_(font_count),
        fonts_(fonts) {}

  void Run() {
    single_ = font_count_ == 1 && (fonts_[0].flags & kKwFontCID) == 0;
    Tokenize();
    work_left_ = kWorkFixed + kWorkPerToken * int64_t(token_id_.size());
    body_tokens_left_ = kWorkFixed + kBodyTokensPerToken * int64_t(token_id_.size());
    BuildAutomaton();
    CountAndClassify();
    FindCandidates();
    Embed();
    ScanCharstrings();
    Select();
    Rewrite();
  }

 private:
  KW_CONTEXT* kw_;
  SUBROUTINIZER* sr_;
  const CS_KIND* kind_;
  int32_t font_count_;
  KW_FONT* fonts_;
  bool single_ = false;

  std::vector<uint8_t> text_;              // every charstring, one after another
  std::vector<int32_t> token_pos_;         // byte offset of each token, plus the end
  std::vector<int32_t> token_id_;          // interned token of each position
  std::vector<int32_t> token_class_;       // font-dict class of each position
  std::vector<int32_t> token_rank_;        // byte order of each interned token
  std::vector<uint8_t> token_kind_;        // first byte of each interned token
  std::vector<int32_t> glyph_first_;       // first token of each charstring, plus the end
  std::vector<int32_t> font_first_glyph_;  // per font, plus the end
  std::vector<int32_t> font_class_base_;
  int32_t class_count_ = 0;

  std::vector<int32_t> hash_;  // edge indexes by (state, token), -1: empty
  size_t hash_mask_ = 0;

  std::vector<Candidate> candidates_;
  std::vector<int32_t> best_up_;  // per state: the longest candidate on its suffix chain

  bool depth_rejected_ = false;
  // What weighing the candidates may still do (scanned tokens, compared
  // occurrences, visited places). Weighing is quadratic where one glyph
  // repeats a short sequence many times, as only a hostile or broken
  // program does; past the allowance the estimates stay as they are, which
  // loses savings but never changes what the charstrings draw.
  int64_t work_left_ = 0;
  int64_t body_tokens_left_ = 0;  // tokens the selected bodies may still hold
  bool Work(int64_t amount) {
    work_left_ -= amount;
    return work_left_ >= 0;
  }

  SA_STATE& St(int32_t i) { return PoolAt<SA_STATE>(sr_->states, i); }
  SA_EDGE& Ed(int32_t i) { return PoolAt<SA_EDGE>(sr_->edges, i); }
  SUBR_LINK& Lk(int32_t i) { return PoolAt<SUBR_LINK>(sr_->links, i); }

  int32_t Bytes(int32_t start, int32_t end) const { return token_pos_[end] - token_pos_[start]; }

  // --- Tokens ---

  void Tokenize() {
    int64_t total = 0;
    for (int32_t f = 0; f < font_count_; ++f)
      total += fonts_[f].charstring_data.count;
    if (total > int64_t(std::numeric_limits<int32_t>::max()) / 2) kwError(kw_, "out of memory");
    text_.reserve(size_t(total));
    token_pos_.reserve(size_t(total) / 2 + 1);
    token_id_.reserve(size_t(total) / 2 + 1);
    token_class_.reserve(size_t(total) / 2 + 1);
    std::unordered_map<std::string_view, int32_t> interned;
    std::vector<std::pair<int32_t, int32_t>> token_bytes;  // first occurrence: offset, length
    std::vector<int32_t> short_ids(256 + 65536, -1);
    font_first_glyph_.push_back(0);
    glyph_first_.push_back(0);
    for (int32_t f = 0; f < font_count_; ++f) {
      const KW_FONT& font = fonts_[f];
      const auto* data = otcArrayItems<uint8_t>(&font.charstring_data);
      const auto* ends = otcArrayItems<int32_t>(&font.charstring_ends);
      const uint8_t* fd_bytes = FdSelectBytes(font);
      font_class_base_.push_back(class_count_);
      int32_t classes = 1;
      int32_t begin = 0;
      for (int32_t g = 0; g < font.charstring_count; ++g) {
        int32_t end = std::clamp(ends[g], begin, font.charstring_data.count);
        const int32_t cls =
            font_class_base_.back() + (fd_bytes != nullptr ? int32_t(fd_bytes[g]) : 0);
        if (fd_bytes != nullptr) classes = std::max(classes, int32_t(fd_bytes[g]) + 1);
        const auto base = int32_t(text_.size());
        text_.insert(text_.end(), data + begin, data + end);
        for (int32_t at = 0; at < end - begin;) {
          const uint8_t* p = data + begin + at;
          const int32_t n = kind_->token_length(p, size_t(end - begin - at));
          // Most tokens are one or two bytes: those are found in a table.
          int32_t* slot = n == 1   ? &short_ids[p[0]]
                          : n == 2 ? &short_ids[256 + (p[0] << 8 | p[1])]
                                   : nullptr;
          int32_t id = slot != nullptr ? *slot : -1;
          if (id < 0) {
            const std::string_view key(reinterpret_cast<const char*>(p), size_t(n));
            auto [it, added] = interned.emplace(key, int32_t(token_bytes.size()));
            if (added) token_bytes.emplace_back(base + at, n);
            id = it->second;
            if (slot != nullptr) *slot = id;
          }
          token_pos_.push_back(base + at);
          token_id_.push_back(id);
          token_class_.push_back(cls);
          at += n;
        }
        glyph_first_.push_back(int32_t(token_id_.size()));
        begin = end;
      }
      font_first_glyph_.push_back(int32_t(glyph_first_.size()) - 1);
      class_count_ += classes;
    }
    token_pos_.push_back(int32_t(text_.size()));
    // The keys point into the fonts' arrays, which stay as they are until the
    // rewriting; the ranks and kinds are read from the copy.
    std::vector<int32_t> order(token_bytes.size());
    for (size_t i = 0; i < order.size(); ++i)
      order[i] = int32_t(i);
    std::sort(order.begin(), order.end(), [&](int32_t a, int32_t b) {
      const auto& [ao, an] = token_bytes[size_t(a)];
      const auto& [bo, bn] = token_bytes[size_t(b)];
      return std::lexicographical_compare(text_.begin() + ao, text_.begin() + ao + an,
                                          text_.begin() + bo, text_.begin() + bo + bn);
    });
    token_rank_.assign(order.size(), 0);
    for (size_t r = 0; r < order.size(); ++r)
      token_rank_[size_t(order[r])] = int32_t(r);
    token_kind_.resize(token_bytes.size());
    for (size_t i = 0; i < token_bytes.size(); ++i)
      token_kind_[i] = text_[size_t(token_bytes[i].first)];
  }

  // A CID-keyed font's font-dict byte per glyph (renumbered), or null.
  const uint8_t* FdSelectBytes(const KW_FONT& font) const {
    if ((font.flags & kKwFontCID) == 0) return nullptr;
    const OTC_ARRAY& entries = kw_->fdselect->entries;
    if (font.fdselect_index < 0 || font.fdselect_index >= entries.count) return nullptr;
    const auto& entry = otcArrayAt<KW_FDSELECT_ENTRY>(&entries, font.fdselect_index);
    if (entry.glyph_count < font.charstring_count) return nullptr;
    return otcArrayItems<uint8_t>(&entry.indexes);
  }

  bool IsSeparator(int32_t token) const { return token_kind_[size_t(token)] == kind_->separator; }
  bool IsMask(int32_t token) const {
    return token_kind_[size_t(token)] == kind_->hintmask ||
           token_kind_[size_t(token)] == kind_->cntrmask;
  }

  // --- The suffix automaton ---

  static uint64_t Mix(int32_t state, int32_t token) {
    uint64_t h = (uint64_t(uint32_t(state)) << 32) | uint32_t(token);
    h ^= h >> 33;
    h *= 0xff51afd7ed558ccdULL;
    h ^= h >> 33;
    return h;
  }

  int32_t FindEdge(int32_t state, int32_t token) {
    for (size_t at = Mix(state, token) & hash_mask_;; at = (at + 1) & hash_mask_) {
      const int32_t e = hash_[at];
      if (e < 0) return -1;
      const SA_EDGE& edge = Ed(e);
      if (edge.source == state && edge.token == token) return e;
    }
  }

  void PlaceEdge(int32_t e) {
    const SA_EDGE& edge = Ed(e);
    size_t at = Mix(edge.source, edge.token) & hash_mask_;
    while (hash_[at] >= 0)
      at = (at + 1) & hash_mask_;
    hash_[at] = e;
  }

  void AddEdge(int32_t state, int32_t token, int32_t target) {
    const int32_t e = PoolTake(kw_, &sr_->edges);
    SA_STATE& s = St(state);
    Ed(e) = SA_EDGE{state, token, target, s.first_edge};
    s.first_edge = e;
    ++s.out_degree;
    // Kept at most two-thirds full; doubled (and refilled) beyond.
    if (size_t(sr_->edges.used) * 3 > hash_.size() * 2) {
      hash_.assign(hash_.size() * 2, -1);
      hash_mask_ = hash_.size() - 1;
      for (int32_t k = 0; k < sr_->edges.used; ++k)
        PlaceEdge(k);
    } else {
      PlaceEdge(e);
    }
  }

  int32_t NewState(int32_t len, int32_t end, int32_t cls, int32_t count) {
    const int32_t s = PoolTake(kw_, &sr_->states);
    St(s) = SA_STATE{len, -1, -1, end, count, cls, -1, 0};
    return s;
  }

  void BuildAutomaton() {
    const size_t n = token_id_.size();
    // Real charstrings give about two edges per token.
    size_t room = 64;
    while (room < 3 * n)
      room <<= 1;
    hash_.assign(room, -1);
    hash_mask_ = room - 1;
    int32_t last = NewState(0, 0, -2, 0);
    for (size_t i = 0; i < n; ++i) {
      const int32_t t = token_id_[i];
      const int32_t cur = NewState(St(last).len + 1, int32_t(i + 1), token_class_[i], 1);
      int32_t p = last;
      int32_t e = -1;
      while (p >= 0 && (e = FindEdge(p, t)) < 0) {
        AddEdge(p, t, cur);
        p = St(p).link;
      }
      if (p < 0) {
        St(cur).link = 0;
      } else {
        const int32_t q = Ed(e).target;
        if (St(p).len + 1 == St(q).len) {
          St(cur).link = q;
        } else {
          const int32_t clone = NewState(St(p).len + 1, St(q).end, -2, 0);
          for (int32_t k = St(q).first_edge; k >= 0; k = Ed(k).next) {
            const SA_EDGE copy = Ed(k);
            AddEdge(clone, copy.token, copy.target);
          }
          St(clone).link = St(q).link;
          while (p >= 0 && (e = FindEdge(p, t)) >= 0 && Ed(e).target == q) {
            Ed(e).target = clone;
            p = St(p).link;
          }
          St(q).link = clone;
          St(cur).link = clone;
        }
      }
      last = cur;
    }
  }

  // States in order of decreasing length (a counting sort), so that every
  // state comes before its suffix link.
  std::vector<int32_t> StatesByLength() {
    const int32_t count = sr_->states.used;
    std::vector<int32_t> buckets(token_id_.size() + 2, 0);
    for (int32_t s = 0; s < count; ++s)
      ++buckets[size_t(St(s).len)];
    for (size_t i = 1; i < buckets.size(); ++i)
      buckets[i] += buckets[i - 1];
    std::vector<int32_t> order(static_cast<size_t>(count));
    for (int32_t s = count - 1; s >= 0; --s)
      order[size_t(--buckets[size_t(St(s).len)])] = s;
    std::reverse(order.begin(), order.end());
    return order;
  }

  // Occurrences and classes gather up the suffix-link tree: a string occurs
  // wherever any of the longer strings that have it as suffix link occurs.
  void CountAndClassify() {
    for (int32_t s : StatesByLength()) {
      SA_STATE& state = St(s);
      if (state.link < 0) continue;
      SA_STATE& up = St(state.link);
      up.count = int32_t(std::min<int64_t>(int64_t(up.count) + state.count, kCountLimit));
      if (up.cls == -2) {
        up.cls = state.cls;
      } else if (state.cls != -2 && up.cls != state.cls) {
        up.cls = -1;
      }
    }
  }

  // --- Candidates ---

  static int32_t Threshold(int32_t written_length, bool ends_with_endchar) {
    if (written_length <= 2) return std::numeric_limits<int32_t>::max();
    if (written_length == 3) return ends_with_endchar ? 6 : 7;
    if (written_length == 4) return 4;
    if (written_length <= 6) return 3;
    if (written_length == 7) return ends_with_endchar ? 2 : 3;
    return 2;
  }

  void AddCandidate(int32_t s, int32_t masks, bool ends_with_endchar) {
    SA_STATE& state = St(s);
    const int32_t start = state.end - state.len;
    const int32_t length = Bytes(start, state.end);
    if (state.count < Threshold(length - masks, ends_with_endchar)) return;
    Candidate c{};
    c.state = s;
    c.children = c.parents = -1;
    c.start = start;
    c.tokens = state.len;
    c.length = length;
    c.masks = masks;
    c.count = state.count;
    c.call_size = 1;
    c.cls = state.cls;
    c.ends_with_endchar = ends_with_endchar;
    state.candidate = int32_t(candidates_.size());
    candidates_.push_back(c);
  }

  // The solid edges of a state that a walk may take, in token byte order.
  // A separator is never part of a subroutine, so no walk crosses one.
  void SolidEdges(int32_t s, std::vector<int32_t>* out) {
    out->clear();
    for (int32_t e = St(s).first_edge; e >= 0; e = Ed(e).next) {
      const SA_EDGE& edge = Ed(e);
      if (St(edge.target).len == St(s).len + 1 && !IsSeparator(edge.token)) out->push_back(e);
    }
    std::sort(out->begin(), out->end(), [&](int32_t a, int32_t b) {
      return token_rank_[size_t(Ed(a).token)] < token_rank_[size_t(Ed(b).token)];
    });
  }

  void FindCandidates() {
    struct Step {
      int32_t state;
      int32_t token;  // that led here
      int32_t masks;  // before this token
    };
    std::vector<uint8_t> visited(size_t(sr_->states.used), 0);
    std::vector<Step> stack;
    std::vector<int32_t> edges;
    SolidEdges(0, &edges);
    for (auto it = edges.rbegin(); it != edges.rend(); ++it)
      stack.push_back({Ed(*it).target, Ed(*it).token, 0});
    while (!stack.empty()) {
      const Step step = stack.back();
      stack.pop_back();
      SA_STATE& state = St(step.state);
      if (state.count <= 1 || visited[size_t(step.state)]) continue;
      visited[size_t(step.state)] = 1;
      const int32_t masks = step.masks + (IsMask(step.token) ? 1 : 0);
      if (token_kind_[size_t(step.token)] == kind_->endchar) {
        AddCandidate(step.state, masks, true);
        continue;
      }
      if (state.out_degree == 1) {
        const SA_EDGE& only = Ed(state.first_edge);
        if (St(only.target).count < state.count) AddCandidate(step.state, masks, false);
      } else if (state.out_degree > 1) {
        AddCandidate(step.state, masks, false);
      }
      SolidEdges(step.state, &edges);
      for (auto it = edges.rbegin(); it != edges.rend(); ++it)
        stack.push_back({Ed(*it).target, Ed(*it).token, masks});
    }
  }

  // For every state, the longest candidate on its suffix chain (itself
  // included) that `take` accepts, or -1.
  template <class Take>
  void ComputeBestUp(Take take) {
    best_up_.assign(size_t(sr_->states.used), -1);
    std::vector<int32_t> order = StatesByLength();
    for (auto it = order.rbegin(); it != order.rend(); ++it) {
      const SA_STATE& state = St(*it);
      const bool own = state.candidate >= 0 && take(candidates_[size_t(state.candidate)]);
      best_up_[size_t(*it)] = own               ? state.candidate
                              : state.link >= 0 ? best_up_[size_t(state.link)]
                                                : -1;
    }
  }

  // Notes, in start order, the longest candidate ending at each token end
  // of [begin, end); a later note at the same start replaces an earlier one.
  // Without `whole`, the whole range itself is not noted.
  void Scan(int32_t begin, int32_t end, bool whole, std::vector<Note>* notes) {
    std::vector<int32_t> at_start(size_t(end - begin), -1);
    int32_t s = 0;
    for (int32_t j = begin; j < end; ++j) {
      const int32_t e = FindEdge(s, token_id_[size_t(j)]);
      if (e < 0) break;  // cannot happen: the range is part of the text
      s = Ed(e).target;
      const SA_STATE& state = St(s);
      const int32_t prefix = j + 1 - begin;
      // A state reached by a longer string than the range holds (or by the
      // whole range, when that is not to be noted) speaks only through its
      // suffix chain, whose strings all end here within the range.
      int32_t c = -1;
      if (state.len == prefix && (whole || j + 1 < end)) {
        c = best_up_[size_t(s)];
      } else if (state.link >= 0) {
        c = best_up_[size_t(state.link)];
      }
      if (c >= 0) at_start[size_t(j + 1 - candidates_[size_t(c)].tokens - begin)] = c;
    }
    notes->clear();
    for (int32_t k = 0; k < end - begin; ++k) {
      const int32_t c = at_start[size_t(k)];
      if (c >= 0) notes->push_back({begin + k, begin + k + candidates_[size_t(c)].tokens, c});
    }
  }

  int64_t Savings(const Candidate& c) const {
    const int64_t written = int64_t(c.length) - c.masks + c.length_adjust;
    const int64_t count = int64_t(c.count) + c.count_adjust;
    const int64_t ret = c.ends_with_endchar ? 0 : 1;
    return (written - c.call_size - 1) * count - ret - 2 - written;
  }

  void AddLink(int32_t* list, int32_t candidate, int32_t offset) {
    const int32_t l = PoolTake(kw_, &sr_->links);
    Lk(l) = SUBR_LINK{candidate, offset, *list};
    *list = l;
  }

  // The loser of an overlap loses `weight` occurrences, and so do those of
  // its children that the overlapped boundary cuts; each at most once per
  // scanned range.
  void Lose(int32_t loser, int32_t boundary, int32_t weight, std::vector<int32_t>* touched) {
    std::vector<std::pair<int32_t, int32_t>> stack{{loser, boundary}};
    while (!stack.empty()) {
      const auto [c, b] = stack.back();
      stack.pop_back();
      if (!Work(1)) break;
      Candidate& cand = candidates_[size_t(c)];
      if (cand.reduced_here) continue;
      cand.reduced_here = true;
      cand.reduced_by_overlap = true;
      touched->push_back(c);
      cand.count = std::max(0, cand.count - weight);
      for (int32_t l = cand.children; l >= 0; l = Lk(l).next) {
        const SUBR_LINK& link = Lk(l);
        const int32_t tokens = candidates_[size_t(link.candidate)].tokens;
        if (link.offset < b && b < link.offset + tokens)
          stack.push_back({link.candidate, b - link.offset});
      }
    }
  }

  void ResolveOverlaps(const std::vector<Note>& notes, int32_t weight) {
    std::vector<int32_t> touched;
    for (size_t i = 0; i < notes.size(); ++i) {
      for (size_t k = i + 1; k < notes.size() && notes[k].start < notes[i].end; ++k) {
        if (!Work(1)) break;
        // One inside the other is embedding, weighed when selecting; only
        // occurrences that cross each other cannot both be calls.
        if (notes[k].end <= notes[i].end) continue;
        const int64_t first = Savings(candidates_[size_t(notes[i].candidate)]);
        const int64_t later = Savings(candidates_[size_t(notes[k].candidate)]);
        if (first < later) {
          Lose(notes[i].candidate, notes[k].start - notes[i].start, weight, &touched);
        } else {
          Lose(notes[k].candidate, notes[i].end - notes[k].start, weight, &touched);
        }
      }
    }
    for (int32_t c : touched)
      candidates_[size_t(c)].reduced_here = false;
  }

  void Embed() {
    ComputeBestUp([](const Candidate&) { return true; });
    std::vector<Note> notes;
    for (size_t c = 0; c < candidates_.size(); ++c) {
      const Candidate& cand = candidates_[c];
      if (!Work(cand.tokens)) break;
      Scan(cand.start, cand.start + cand.tokens, false, &notes);
      for (const Note& note : notes) {
        AddLink(&candidates_[c].children, note.candidate, note.start - cand.start);
        AddLink(&candidates_[size_t(note.candidate)].parents, int32_t(c), note.start - cand.start);
      }
      ResolveOverlaps(notes, candidates_[c].count);
    }
    // Each child list by savings, largest first.
    std::vector<int32_t> links;
    for (Candidate& cand : candidates_) {
      links.clear();
      for (int32_t l = cand.children; l >= 0; l = Lk(l).next)
        links.push_back(l);
      std::stable_sort(links.begin(), links.end(), [&](int32_t a, int32_t b) {
        return Savings(candidates_[size_t(Lk(a).candidate)]) >
               Savings(candidates_[size_t(Lk(b).candidate)]);
      });
      cand.children = -1;
      for (auto it = links.rbegin(); it != links.rend(); ++it) {
        Lk(*it).next = cand.children;
        cand.children = *it;
      }
    }
  }

  void ScanCharstrings() {
    std::vector<Note> notes;
    for (size_t g = 0; g + 1 < glyph_first_.size(); ++g) {
      Scan(glyph_first_[g], CharstringEnd(g), true, &notes);
      ResolveOverlaps(notes, 1);
    }
  }

  // The end of a charstring's own tokens: its separator is left out.
  int32_t CharstringEnd(size_t g) const {
    const int32_t begin = glyph_first_[g];
    int32_t end = glyph_first_[g + 1];
    if (end > begin && IsSeparator(token_id_[size_t(end - 1)]) && Bytes(end - 1, end) == 4) --end;
    return end;
  }

  // --- Selection ---

  enum class Pass { kSingle, kGlobal, kLocal };

  bool Eligible(const Candidate& c, Pass pass, int32_t cls) const {
    if (pass == Pass::kSingle) return true;
    if (pass == Pass::kGlobal) return c.cls == -1;
    return c.cls == cls;
  }
  bool InPass(const Candidate& c, Pass pass, int32_t cls) const {
    return pass == Pass::kSingle || c.cls == -1 || (pass == Pass::kLocal && c.cls == cls);
  }

  static uint64_t PlaceKey(int32_t cand, int32_t offset) {
    return (uint64_t(uint32_t(cand)) << 32) | uint32_t(offset);
  }

  // Walks the places (candidate, offset of `c` in it or of it in `c`)
  // reachable from `c` through children (down) or parents (up) links, each
  // once. Places reached through a selected candidate are its business, not
  // c's: a subroutine already stands between them. `visit` returns whether
  // the walk goes on past the place.
  template <class Visit>
  void WalkPlaces(int32_t c, bool down, Visit visit) {
    auto list = [&](const Candidate& cand) { return down ? cand.children : cand.parents; };
    std::unordered_set<uint64_t> behind;
    std::vector<std::pair<int32_t, int32_t>> stack;
    for (int32_t l = list(candidates_[size_t(c)]); l >= 0; l = Lk(l).next) {
      if (candidates_[size_t(Lk(l).candidate)].decision == kSelected)
        stack.push_back({Lk(l).candidate, Lk(l).offset});
    }
    while (!stack.empty()) {
      const auto [at, offset] = stack.back();
      stack.pop_back();
      if (!Work(1)) return;
      for (int32_t l = list(candidates_[size_t(at)]); l >= 0; l = Lk(l).next) {
        if (behind.insert(PlaceKey(Lk(l).candidate, offset + Lk(l).offset)).second)
          stack.push_back({Lk(l).candidate, offset + Lk(l).offset});
      }
    }
    std::unordered_set<uint64_t> seen;
    for (int32_t l = list(candidates_[size_t(c)]); l >= 0; l = Lk(l).next)
      stack.push_back({Lk(l).candidate, Lk(l).offset});
    while (!stack.empty()) {
      const auto [at, offset] = stack.back();
      stack.pop_back();
      if (!Work(1)) return;
      const uint64_t key = PlaceKey(at, offset);
      if (behind.count(key) != 0 || !seen.insert(key).second) continue;
      if (!visit(candidates_[size_t(at)])) continue;
      for (int32_t l = list(candidates_[size_t(at)]); l >= 0; l = Lk(l).next)
        stack.push_back({Lk(l).candidate, offset + Lk(l).offset});
    }
  }

  // Selecting `c` takes its children's occurrences inside its own copies
  // away, and shortens its parents by what a call costs less than the bytes.
  // Only the pass's own undecided candidates change: a global subroutine
  // met again in each local pass adjusts that pass's candidates once.
  void ApplySelection(int32_t c, Pass pass, int32_t cls) {
    const Candidate& sel = candidates_[size_t(c)];
    const int64_t lost = sel.count + sel.count_adjust - 1;
    const int64_t shorter = sel.call_size + 1 - (sel.length - sel.masks + sel.length_adjust);
    auto open = [&](const Candidate& cand) {
      return Eligible(cand, pass, cls) && cand.decision == kUndecided && !cand.reduced_by_overlap;
    };
    WalkPlaces(c, true, [&](Candidate& cand) {
      if (!open(cand)) return false;
      cand.count_adjust = std::max(cand.count_adjust - lost, -kAdjustLimit);
      return true;
    });
    WalkPlaces(c, false, [&](Candidate& cand) {
      if (!open(cand)) return false;
      cand.length_adjust = std::clamp(cand.length_adjust + shorter, -kAdjustLimit, kAdjustLimit);
      return true;
    });
  }

  std::vector<std::vector<int32_t>> CollectGroups(Pass pass, int32_t cls) {
    std::vector<std::vector<int32_t>> groups;
    std::vector<uint8_t> grouped(candidates_.size(), 0);
    std::vector<int32_t> stack;
    for (size_t start = 0; start < candidates_.size(); ++start) {
      const Candidate& first = candidates_[start];
      if (grouped[start] || first.decision != kUndecided || !Eligible(first, pass, cls)) continue;
      std::vector<int32_t> group;
      stack.assign(1, int32_t(start));
      grouped[start] = 1;
      bool overflow = false;
      while (!stack.empty() && !overflow) {
        const int32_t c = stack.back();
        stack.pop_back();
        if (int32_t(group.size()) >= kGroupLimit) {
          std::fputs("Knotwork Error: List Overflow\n", stderr);
          overflow = true;
          break;
        }
        group.push_back(c);
        for (int32_t list : {candidates_[size_t(c)].parents, candidates_[size_t(c)].children}) {
          for (int32_t l = list; l >= 0; l = Lk(l).next) {
            const int32_t other = Lk(l).candidate;
            if (grouped[size_t(other)] || !InPass(candidates_[size_t(other)], pass, cls)) continue;
            grouped[size_t(other)] = 1;
            stack.push_back(other);
          }
        }
      }
      // Members met but not taken start groups of their own later.
      for (int32_t c : stack)
        grouped[size_t(c)] = 0;
      groups.push_back(std::move(group));
    }
    for (auto& group : groups)
      SortGroup(&group, pass);
    return groups;
  }

  void SortGroup(std::vector<int32_t>* group, Pass pass) {
    std::vector<std::pair<int64_t, int32_t>> keyed;
    keyed.reserve(group->size());
    for (int32_t c : *group)
      keyed.emplace_back(Savings(candidates_[size_t(c)]), c);
    std::stable_sort(keyed.begin(), keyed.end(), [&](const auto& a, const auto& b) {
      const Candidate& ca = candidates_[size_t(a.second)];
      const Candidate& cb = candidates_[size_t(b.second)];
      if (pass == Pass::kGlobal && (ca.cls == -1) != (cb.cls == -1)) return ca.cls == -1;
      if (pass == Pass::kLocal && (ca.decision == kRejected) != (cb.decision == kRejected))
        return cb.decision == kRejected;
      if (a.first != b.first) return a.first > b.first;
      return a.second < b.second;
    });
    for (size_t i = 0; i < keyed.size(); ++i)
      (*group)[i] = keyed[i].second;
  }

  void Decide(const std::vector<std::vector<int32_t>>& groups, Pass pass, int32_t cls) {
    for (const auto& group : groups) {
      if (group.size() == 1) {
        Candidate& c = candidates_[size_t(group[0])];
        if (c.decision == kUndecided && Eligible(c, pass, cls))
          c.decision = Savings(c) > 0 ? kSelected : kRejected;
        continue;
      }
      for (int32_t m : group) {
        Candidate& c = candidates_[size_t(m)];
        if (!Eligible(c, pass, cls)) {
          // In a local pass, a global subroutine is already in place.
          if (pass == Pass::kLocal && c.cls == -1 && c.decision == kSelected) {
            ApplySelection(m, pass, cls);
            continue;
          }
          break;
        }
        if (c.decision != kUndecided) continue;
        if (Savings(c) > 0) {
          c.decision = kSelected;
          ApplySelection(m, pass, cls);
        } else {
          c.decision = kRejected;
        }
      }
    }
  }

  // Each selected candidate is one call level below its deepest selected
  // container; past the Type 2 limit the deeper one is given up.
  void LimitDepth(Pass pass, int32_t cls) {
    std::vector<int32_t> level(candidates_.size(), 0);
    std::vector<int32_t> order(candidates_.size());
    for (size_t i = 0; i < order.size(); ++i)
      order[i] = int32_t(i);
    std::stable_sort(order.begin(), order.end(), [&](int32_t a, int32_t b) {
      return candidates_[size_t(a)].tokens > candidates_[size_t(b)].tokens;
    });
    for (int32_t c : order) {
      Candidate& cand = candidates_[size_t(c)];
      int32_t above = 0;
      for (int32_t l = cand.parents; l >= 0; l = Lk(l).next)
        above = std::max(above, level[size_t(Lk(l).candidate)]);
      level[size_t(c)] = above;
      if (cand.decision != kSelected) continue;
      if (above + 1 > kind_->max_call_depth && Eligible(cand, pass, cls)) {
        cand.decision = kRejected;
        depth_rejected_ = true;
        continue;
      }
      level[size_t(c)] = above + 1;
    }
  }

  // The pass's candidates ranked: selected first, then by savings, length
  // and count, largest first.
  std::vector<int32_t> Rank(Pass pass, int32_t cls, int32_t* selected) {
    std::vector<int32_t> ranked;
    for (size_t c = 0; c < candidates_.size(); ++c) {
      if (Eligible(candidates_[c], pass, cls)) ranked.push_back(int32_t(c));
    }
    std::vector<int64_t> savings(candidates_.size(), 0);
    for (int32_t c : ranked)
      savings[size_t(c)] = Savings(candidates_[size_t(c)]);
    std::stable_sort(ranked.begin(), ranked.end(), [&](int32_t a, int32_t b) {
      const Candidate& ca = candidates_[size_t(a)];
      const Candidate& cb = candidates_[size_t(b)];
      if ((ca.decision == kSelected) != (cb.decision == kSelected)) return ca.decision == kSelected;
      if (savings[size_t(a)] != savings[size_t(b)]) return savings[size_t(a)] > savings[size_t(b)];
      const int64_t la = ca.length - ca.masks + ca.length_adjust;
      const int64_t lb = cb.length - cb.masks + cb.length_adjust;
      if (la != lb) return la > lb;
      const int64_t na = ca.count + ca.count_adjust;
      const int64_t nb = cb.count + cb.count_adjust;
      if (na != nb) return na > nb;
      return a < b;
    });
    *selected = 0;
    for (int32_t c : ranked)
      *selected += candidates_[size_t(c)].decision == kSelected ? 1 : 0;
    return ranked;
  }

  // Steps of one selection pass; returns the selected candidates in rank order.
  std::vector<int32_t> SelectPass(Pass pass, int32_t cls) {
    const int32_t scale = pass == Pass::kSingle ? 2 : 1;
    const auto groups = CollectGroups(pass, cls);
    Decide(groups, pass, cls);
    LimitDepth(pass, cls);
    int32_t selected = 0;
    std::vector<int32_t> ranked = Rank(pass, cls, &selected);
    if (selected >= 215 * scale) {
      for (size_t r = 0; r < ranked.size(); ++r) {
        Candidate& c = candidates_[size_t(ranked[r])];
        const auto rank = int32_t(r);
        c.call_size = rank >= 2263 * scale ? 3 : rank >= 215 * scale ? 2 : 1;
      }
      for (int32_t c : ranked) {
        Candidate& cand = candidates_[size_t(c)];
        cand.decision = kUndecided;
        if (kSecondPassFresh) cand.count_adjust = cand.length_adjust = 0;
      }
      if (kSecondPassFresh && pass != Pass::kLocal) {
        for (Candidate& cand : candidates_) {
          if (cand.decision == kUndecided) cand.count_adjust = cand.length_adjust = 0;
        }
      }
      Decide(groups, pass, cls);
      LimitDepth(pass, cls);
      ranked = Rank(pass, cls, &selected);
    }
    const size_t limit = size_t(kSetLimit) * size_t(scale);
    std::vector<int32_t> out;
    for (int32_t c : ranked) {
      Candidate& cand = candidates_[size_t(c)];
      if (cand.decision != kSelected) break;
      // Every body is scanned again when it is rewritten: the least valuable
      // ones go once the bodies would pass what the charstrings could need.
      if (out.size() >= limit || body_tokens_left_ < cand.tokens) {
        cand.decision = kRejected;
        continue;
      }
      body_tokens_left_ -= cand.tokens;
      out.push_back(c);
    }
    return out;
  }

  std::vector<int32_t> global_set_;
  std::vector<std::vector<int32_t>> local_sets_;  // by class

  void Select() {
    local_sets_.assign(size_t(class_count_), {});
    if (single_) {
      depth_rejected_ = false;
      const std::vector<int32_t> ranked = SelectPass(Pass::kSingle, 0);
      if (depth_rejected_) kwWarning(kw_, "subr stack depth exceeded (reduced)");
      if (ranked.size() < 215) {
        local_sets_[0] = ranked;
      } else {
        for (size_t r = 0; r < ranked.size(); ++r)
          (r % 2 == 0 ? global_set_ : local_sets_[0]).push_back(ranked[r]);
      }
    } else {
      depth_rejected_ = false;
      global_set_ = SelectPass(Pass::kGlobal, -1);
      if (depth_rejected_) kwWarning(kw_, "subr stack depth exceeded (reduced)");
      for (int32_t f = 0; f < font_count_; ++f) {
        depth_rejected_ = false;
        const int32_t next = f + 1 < font_count_ ? font_class_base_[size_t(f + 1)] : class_count_;
        for (int32_t cls = font_class_base_[size_t(f)]; cls < next; ++cls)
          local_sets_[size_t(cls)] = SelectPass(Pass::kLocal, cls);
        if (depth_rejected_) kwWarning(kw_, "subr stack depth exceeded (reduced)");
      }
    }
    for (size_t r = 0; r < global_set_.size(); ++r)
      Number(global_set_, r, true);
    for (auto& set : local_sets_) {
      for (size_t r = 0; r < set.size(); ++r)
        Number(set, r, false);
    }
  }

  // The index of rank p in a set of `size`: the most valuable subroutines
  // get the numbers that encode in one byte.
  static int32_t IndexOfRank(int32_t p, int32_t size) {
    if (size < 1240) return p;
    if (size <= 33899) {
      if (p < 215) return 1024 + p;
      if (p < 1239) return p - 215;
      return p;
    }
    if (p < 215) return 32661 + p;
    if (p < 1239) return 31637 + (p - 215);
    if (p < 2263) return 32876 + (p - 1239);
    if (p < 33900) return p - 2263;
    return p;
  }

 public:
  static int32_t Bias(int32_t size) { return size < 1240 ? 107 : size < 33900 ? 1131 : 32768; }
  static int32_t NumberOfRank(int32_t p, int32_t size) { return IndexOfRank(p, size) - Bias(size); }

 private:
  void Number(const std::vector<int32_t>& set, size_t rank, bool global) {
    Candidate& c = candidates_[size_t(set[rank])];
    c.number = NumberOfRank(int32_t(rank), int32_t(set.size()));
    c.is_global = global;
  }

  // --- Rewriting ---

  // The token range [begin, end) with calls in place of the selected
  // candidates noted in it; in a body, a callee already at the depth limit
  // is written out instead of called. Returns the call depth of the result.
  int32_t RewriteRange(int32_t begin, int32_t end, bool whole, bool body,
                       std::vector<uint8_t>* out) {
    std::vector<Note> notes;
    Scan(begin, end, whole, &notes);
    std::vector<Note> kept;
    for (const Note& note : notes) {
      if (!kept.empty() && kept.back().end > note.start) {
        if (Bytes(note.start, note.end) >= Bytes(kept.back().start, kept.back().end)) {
          kept.pop_back();
        } else {
          continue;
        }
      }
      kept.push_back(note);
    }
    int32_t depth = 0;
    int32_t at = begin;
    auto copy = [&](int32_t from, int32_t to) {
      for (int32_t t = from; t < to; ++t) {
        const int32_t length = Bytes(t, t + 1);
        const size_t at = out->size();
        out->resize(at + size_t(length));
        out->resize(at + size_t(kind_->final_copy(text_.data() + token_pos_[size_t(t)], length,
                                                  out->data() + at)));
      }
    };
    for (const Note& note : kept) {
      copy(at, note.start);
      const Candidate& callee = candidates_[size_t(note.candidate)];
      if (body && callee.depth >= kind_->max_call_depth) {
        copy(note.start, note.end);
      } else {
        uint8_t number[5];
        const int n = kind_->encode_integer(callee.number, number);
        out->insert(out->end(), number, number + n);
        out->push_back(callee.is_global ? kind_->callgsubr : kind_->callsubr);
        depth = std::max(depth, callee.depth);
      }
      at = note.end;
    }
    copy(at, end);
    return depth;
  }

  void FillIndex(KW_SUBR_INDEX* index, const std::vector<int32_t>& set,
                 const std::vector<std::vector<uint8_t>>& bodies) {
    if (index->ends.capacity == 0) otcArrayInit(&index->ends, 64, 256);
    if (index->data.capacity == 0) otcArrayInit(&index->data, 4096, 65536);
    index->ends.count = 0;
    index->data.count = 0;
    index->count = int32_t(set.size());
    std::vector<int32_t> by_index(set.size());
    const int32_t bias = Bias(int32_t(set.size()));
    for (int32_t c : set)
      by_index[size_t(candidates_[size_t(c)].number + bias)] = c;
    for (int32_t c : by_index) {
      const std::vector<uint8_t>& body = bodies[size_t(c)];
      if (!body.empty()) otcArrayAppendBytes(&index->data, body.data(), body.size());
      otcArrayAppend<int32_t>(&index->ends) = index->data.count;
    }
  }

  void Rewrite() {
    ComputeBestUp([](const Candidate& c) { return c.decision == kSelected; });
    // Bodies from the shortest up, so that every callee's depth is known.
    std::vector<int32_t> chosen;
    for (size_t c = 0; c < candidates_.size(); ++c) {
      if (candidates_[c].decision == kSelected) chosen.push_back(int32_t(c));
    }
    std::stable_sort(chosen.begin(), chosen.end(), [&](int32_t a, int32_t b) {
      return candidates_[size_t(a)].tokens < candidates_[size_t(b)].tokens;
    });
    std::vector<std::vector<uint8_t>> bodies(candidates_.size());
    for (int32_t c : chosen) {
      Candidate& cand = candidates_[size_t(c)];
      std::vector<uint8_t>& body = bodies[size_t(c)];
      cand.depth = 1 + RewriteRange(cand.start, cand.start + cand.tokens, false, true, &body);
      if (!cand.ends_with_endchar) body.push_back(kind_->return_op);
    }

    FillIndex(&sr_->global, global_set_, bodies);
    for (int32_t f = 0; f < font_count_; ++f) {
      KW_FONT& font = fonts_[f];
      const int32_t base = font_class_base_[size_t(f)];
      if ((font.flags & kKwFontCID) == 0) {
        FillIndex(&font.local_subrs, local_sets_[size_t(base)], bodies);
        continue;
      }
      auto* fds = otcArrayItems<KW_FD>(&font.fds);
      for (int32_t i = 0; i < font.fds.count; ++i) {
        const int32_t cls = base + fds[i].new_index;
        if (!fds[i].used || cls < base || cls >= class_count_) continue;
        if (f + 1 < font_count_ && cls >= font_class_base_[size_t(f + 1)]) continue;
        FillIndex(&fds[i].local_subrs, local_sets_[size_t(cls)], bodies);
      }
    }

    // The charstrings go back into the fonts' own arrays.
    std::vector<uint8_t> rewritten;
    for (int32_t f = 0; f < font_count_; ++f) {
      KW_FONT& font = fonts_[f];
      font.charstring_data.count = 0;
      font.charstring_ends.count = 0;
      for (int32_t g = font_first_glyph_[size_t(f)]; g < font_first_glyph_[size_t(f + 1)]; ++g) {
        rewritten.clear();
        RewriteRange(glyph_first_[size_t(g)], CharstringEnd(size_t(g)), true, false, &rewritten);
        if (!rewritten.empty())
          otcArrayAppendBytes(&font.charstring_data, rewritten.data(), rewritten.size());
        otcArrayAppend<int32_t>(&font.charstring_ends) = font.charstring_data.count;
      }
    }
  }
};

}  // namespace

void SubroutinizerNew(KW_CONTEXT* kw) {
  auto* sr = new (kwAllocate(kw, sizeof(SUBROUTINIZER))) SUBROUTINIZER{};
  kw->subroutinizer = sr;
  PoolInit(&sr->states, kStateBlock, sizeof(SA_STATE));
  PoolInit(&sr->edges, kEdgeBlock, sizeof(SA_EDGE));
  PoolInit(&sr->links, kLinkBlock, sizeof(SUBR_LINK));
}

void SubroutinizerFree(KW_CONTEXT* kw) {
  SUBROUTINIZER* sr = kw->subroutinizer;
  if (sr == nullptr) return;
  PoolFree(kw, &sr->states);
  PoolFree(kw, &sr->edges);
  PoolFree(kw, &sr->links);
  otcArrayFree(&sr->global.ends);
  otcArrayFree(&sr->global.data);
  kwRelease(kw, sr);
  kw->subroutinizer = nullptr;
}

void SubroutinizerReset(KW_CONTEXT* kw) {
  SUBROUTINIZER* sr = kw->subroutinizer;
  sr->states.used = 0;
  sr->edges.used = 0;
  sr->links.used = 0;
  sr->global.count = 0;
  sr->global.ends.count = 0;
  sr->global.data.count = 0;
}

void Subroutinize(KW_CONTEXT* kw, int32_t font_count, KW_FONT* fonts) {
  // Built from nothing for each compile; the pools keep their blocks.
  SubroutinizerReset(kw);
  if (font_count <= 0 || fonts == nullptr) return;
  Subroutinizer(kw, font_count, fonts).Run();
  // The automaton's nodes are not needed past the pass; the INDEXes are.
  SUBROUTINIZER* sr = kw->subroutinizer;
  sr->states.used = sr->edges.used = sr->links.used = 0;
}

int64_t GlobalSubrsSize(KW_CONTEXT* kw) {
  return SubrsSize(&kw->subroutinizer->global);
}

void GlobalSubrsWrite(KW_CONTEXT* kw) {
  if (kw->subroutinizer->global.count == 0) {
    kwPut2(kw, 0);
    return;
  }
  SubrsWrite(kw, &kw->subroutinizer->global);
}

int64_t SubrsSize(const KW_SUBR_INDEX* index) {
  return IndexSize(index->count, index->count > 0 ? index->data.count : 0);
}

void SubrsWrite(KW_CONTEXT* kw, const KW_SUBR_INDEX* index) {
  if (index->count == 0) return;
  IndexWriteHeader(kw, index->count, otcArrayItems<int32_t>(&index->ends));
  kwWrite(kw, size_t(index->data.count), otcArrayItems<uint8_t>(&index->data));
}
