#pragma once
// The data files the Data Files tab manages: files on drive A listed in the program index that
// are not programs. Every write is a whole-file replace followed by the index entry, so a failed
// write leaves the old file and the index as they were.

#include <string>
#include <vector>

#include "app/store/program_store.h"  // DataFileNames and the naming rules

class StorageHost;

// Why a typed data file name cannot be used, or empty when it can.
std::string DataFileNameError(const std::string& name);
// Replaces the file's contents and lists it; throws DaError when the file cannot be written.
void SaveDataFile(StorageHost& store, const std::string& name, const std::string& bytes);
// The path of a data file in the documents directory.
std::string DataFilePath(const std::string& name);
