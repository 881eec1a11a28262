#pragma once

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <new>
#include <type_traits>
#include <utility>

// A singly linked list that grows at its front: the subdivision keeps its edge lists in it. The
// cursor is free for a caller that walks the list. Nodes are carved from blocks that double in
// size, so a list of a million elements costs a few dozen allocations rather than a million;
// clear() returns them all.
template <typename T> class LinkedList
{
public:
    struct Node
    {
        T data;
        Node* next = nullptr;
    };

    std::int32_t count = 0;
    Node* head = nullptr;
    Node* cursor = nullptr;

    LinkedList() = default;
    LinkedList(const LinkedList& other) { copyFrom(other); }
    LinkedList& operator=(const LinkedList& other)
    {
        if (this != &other)
        {
            clear();
            copyFrom(other);
        }
        return *this;
    }
    ~LinkedList() { clear(); }

    void pushFront(const T& value)
    {
        head = newNode(value, head);
        ++count;
    }

    // Null on an empty list; an index past the end is a programming error and ends the program.
    Node* at(std::int32_t index) const
    {
        if (head == nullptr)
            return nullptr;
        if (index < 0 || index >= count)
        {
            std::printf("Out of bounds Linked List access; Index = %d, Size = %d\n", index, count);
            std::fflush(stdout);
            std::exit(1);
        }
        Node* node = head;
        for (std::int32_t i = 0; i < index; ++i)
            node = node->next;
        return node;
    }

    void clear()
    {
        if constexpr (!std::is_trivially_destructible_v<T>)
            for (Node* node = head; node != nullptr; node = node->next)
                node->data.~T();
        while (blocks != nullptr)
            ::operator delete(std::exchange(blocks, blocks->previous));
        head = nullptr;
        count = 0;
        cursor = nullptr;
        freeNode = blockEnd = nullptr;
        nextBlockNodes = kFirstBlockNodes;
    }

private:
    // A block header followed by its nodes.
    struct Block
    {
        Block* previous;
    };
    static constexpr std::size_t kFirstBlockNodes = 4;
    static constexpr std::size_t kLargestBlockNodes = 16384;
    static constexpr std::size_t kNodeOffset = (sizeof(Block) + alignof(Node) - 1) / alignof(Node) * alignof(Node);
    static_assert(alignof(Node) <= __STDCPP_DEFAULT_NEW_ALIGNMENT__);

    Node* newNode(const T& value, Node* next)
    {
        if (freeNode == blockEnd)
            addBlock();
        return ::new (static_cast<void*>(freeNode++)) Node{value, next};
    }

    void addBlock()
    {
        void* memory = ::operator new(kNodeOffset + nextBlockNodes * sizeof(Node));
        blocks = ::new (memory) Block{blocks};
        freeNode = reinterpret_cast<Node*>(static_cast<std::byte*>(memory) + kNodeOffset);
        blockEnd = freeNode + nextBlockNodes;
        nextBlockNodes = std::min(2 * nextBlockNodes, kLargestBlockNodes);
    }

    void copyFrom(const LinkedList& other)
    {
        Node** tail = &head;
        for (const Node* node = other.head; node != nullptr; node = node->next)
        {
            *tail = newNode(node->data, nullptr);
            tail = &(*tail)->next;
        }
        count = other.count;
    }

    Block* blocks = nullptr;
    Node* freeNode = nullptr;
    Node* blockEnd = nullptr;
    std::size_t nextBlockNodes = kFirstBlockNodes;
};
