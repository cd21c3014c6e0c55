/*
 * Passes the public record set calls on to the implementation object, which holds the state and
 * does the checks. The four find calls share one search and differ in the starting point they hand
 * over; access by field name first turns the name into an index and then takes the same path as
 * access by index. A change runs through AddNew or Edit, then SetValue, then Update or
 * CancelUpdate.
 */
#include "platform/DaoRecordset.h"

#include "platform/DaoRecordsetImpl.h"

namespace Dao {

using Internal::RecordsetImpl;

// Takes over the implementation, which is already open and positioned; it lives as long as this
// object, also after Close.
Recordset::Recordset(std::unique_ptr<RecordsetImpl> impl) : d_(std::move(impl)) {}

Recordset::~Recordset() = default;

void Recordset::Close()
{
    d_->Close();
}

RecordsetType Recordset::Type() const
{
    // Read without a check for an open record set, so the type can still be asked after Close.
    return d_->type;
}

bool Recordset::IsUpdatable() const
{
    return d_->Updatable();
}

void Recordset::CheckOpen() const
{
    d_->Check();
}

bool Recordset::IsBOF()
{
    return d_->IsBOF();
}

bool Recordset::IsEOF()
{
    return d_->IsEOF();
}

qint64 Recordset::RecordCount()
{
    return d_->RecordCount();
}

void Recordset::MoveFirst()
{
    d_->MoveFirst();
}

void Recordset::MoveLast()
{
    d_->MoveLast();
}

void Recordset::MoveNext()
{
    d_->MoveNext();
}

void Recordset::MovePrevious()
{
    d_->MovePrevious();
}

qint64 Recordset::AbsolutePosition()
{
    return d_->AbsolutePosition();
}

void Recordset::SetAbsolutePosition(qint64 position)
{
    d_->SetAbsolutePosition(position);
}

QByteArray Recordset::Bookmark()
{
    return d_->Bookmark();
}

void Recordset::SetBookmark(const QByteArray& bookmark)
{
    d_->SetBookmark(bookmark);
}

QByteArray Recordset::LastModified() const
{
    return d_->LastModified();
}

void Recordset::Requery()
{
    d_->Requery();
}

void Recordset::FindFirst(const QString& criteria, const QVariantList& params)
{
    // The start is the first row, whatever row is current.
    d_->Find(RecordsetImpl::FindFrom::First, criteria, params);
}

void Recordset::FindLast(const QString& criteria, const QVariantList& params)
{
    d_->Find(RecordsetImpl::FindFrom::Last, criteria, params);
}

void Recordset::FindNext(const QString& criteria, const QVariantList& params)
{
    // The search starts after the current row, so calling it again with the same criteria walks
    // through the matches.
    d_->Find(RecordsetImpl::FindFrom::Next, criteria, params);
}

void Recordset::FindPrevious(const QString& criteria, const QVariantList& params)
{
    d_->Find(RecordsetImpl::FindFrom::Previous, criteria, params);
}

bool Recordset::NoMatch() const
{
    return d_->NoMatch();
}

QString Recordset::Index() const
{
    return d_->IndexName();
}

void Recordset::SetIndex(const QString& index)
{
    d_->SetIndex(index);
}

void Recordset::Seek(const QString& comparison, const QVariantList& keys)
{
    d_->Seek(comparison, keys);
}

int Recordset::FieldCount() const
{
    return d_->FieldCount();
}

QString Recordset::FieldName(int index) const
{
    return d_->FieldName(index);
}

FieldType Recordset::FieldTypeOf(int index) const
{
    return d_->FieldTypeOf(index);
}

int Recordset::FieldSize(int index) const
{
    return d_->FieldSize(index);
}

int Recordset::FieldIndex(const QString& name) const
{
    return d_->FieldIndex(name);
}

bool Recordset::HasField(const QString& name) const
{
    return d_->HasField(name);
}

QVariant Recordset::Value(int index)
{
    return d_->Value(index);
}

QVariant Recordset::Value(const QString& name)
{
    // An unknown name raises in FieldIndex, before any row is read.
    return d_->Value(d_->FieldIndex(name));
}

void Recordset::SetValue(int index, const QVariant& value)
{
    d_->SetValue(index, value);
}

void Recordset::SetValue(const QString& name, const QVariant& value)
{
    // The name is resolved first, so an unknown field is reported even when no edit is in
    // progress.
    d_->SetValue(d_->FieldIndex(name), value);
}

EditMode Recordset::GetEditMode() const
{
    // Like Type, this answers after Close too.
    return d_->editMode;
}

void Recordset::AddNew()
{
    d_->AddNew();
}

void Recordset::Edit()
{
    d_->Edit();
}

void Recordset::Update()
{
    d_->Update();
}

void Recordset::CancelUpdate()
{
    d_->CancelUpdate();
}

void Recordset::Delete()
{
    d_->Delete();
}

}  // namespace Dao
