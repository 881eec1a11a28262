#pragma once

#include <cstdint>
#include <cstdio>
#include <cstdlib>

// A singly linked list that grows at its front: the mesh algorithms and the weld grid keep
// their lists in it. The cursor is free for a caller that walks the list.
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
        head = new Node{value, head};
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
        while (head != nullptr)
        {
            Node* next = head->next;
            delete head;
            head = next;
        }
        count = 0;
        cursor = nullptr;
    }

private:
    void copyFrom(const LinkedList& other)
    {
        Node** tail = &head;
        for (const Node* node = other.head; node != nullptr; node = node->next)
        {
            *tail = new Node{node->data, nullptr};
            tail = &(*tail)->next;
        }
        count = other.count;
    }
};
