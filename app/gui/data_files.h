#pragma once
// The data files the Data Files tab manages: files on drive A listed in the program index that
// are not programs. Every write is a whole-file replace followed by the index entry, so a failed
// write leaves the old file and the index as they were.

#include <string>
#include <vector>

class StorageHost;

constexpr int kDataFileNameMax = 95;

// The listed data files in index order: drive A, a non-empty name whose extension is not ".bas"
// (any case), and a file that still exists.
std::vector<std::string> DataFileNames();
// Why a typed data file name cannot be used, or empty when it can.
std::string DataFileNameError(const std::string& name);
// Replaces the file's contents and lists it; throws DaError when the file cannot be written.
void SaveDataFile(StorageHost& store, const std::string& name, const std::string& bytes);
// The path of a data file in the documents directory.
std::string DataFilePath(const std::string& name);
