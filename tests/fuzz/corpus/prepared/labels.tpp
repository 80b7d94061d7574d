<?xml version="1.0" encoding="UTF-8"?>
<TfrxPreparedReport Version="1">
 <TfrxReport>
  <TfrxReportPage PaperWidth="100" PaperHeight="60" LeftMargin="2" TopMargin="2">
   <TfrxReportTitle Name="Title1" Height="20">
    <TfrxMemoView Name="T" Width="200" Height="20" Text="Page [Page#] of [TotalPages#]"/>
   </TfrxReportTitle>
   <TfrxMasterData Name="MasterData1" Top="30" Width="180" Height="80" DataSetName="frxsttemp" Columns="2">
    <TfrxMemoView Name="Item" Width="170" Height="20" Text="Item [&lt;frxsttemp.ITEM&gt;] [&lt;frxsttemp.PRICE1&gt;]"/>
    <TfrxMemoView Name="Descr" Top="20" Width="170" Height="20" Text="[&lt;frxsttemp.descr1&gt;] [&lt;frxsttemp.EXP_DATE&gt;]"/>
    <TfrxBarCodeView Name="BarCode1" Top="40" Height="30" BarType="bcCodeEAN13" DataSetName="frxsttemp" DataField="ITEM"/>
   </TfrxMasterData>
  </TfrxReportPage>
 </TfrxReport>
 <DataSet Name="frxsttemp">
  <Field Name="ITEM"/>
  <Field Name="PRICE1"/>
  <Field Name="descr1"/>
  <Field Name="EXP_DATE"/>
  <Field Name="PACK"/>
  <Record V0="s:590123411000" V1="f:0.1" V2="s:Tab&#9;and line&#10;break" V3="dt:2024-02-29T13:05:07.250" V4="i:6" Repeat="3"/>
  <Record V0="s:590123411001" V1="f:1e300" V2="u:YgBlAGwAbAAHAA==" V3="d:2024-01-31" V4="b:1"/>
  <Record V0="s:590123411002" V3="t:23:59:59.999"/>
 </DataSet>
 <DataSet Name="empty"/>
 <Pages>
  <Page Template="0" Bands="0 -1 7.559055 7.559055 1 0 7.559055 37.559055 1 1 187.55905 37.559055"/>
  <Page Template="0" Bands="1 2 7.559055 7.559055 1 3 187.55905 7.559055 1 4 7.559055 87.559055"/>
 </Pages>
</TfrxPreparedReport>
